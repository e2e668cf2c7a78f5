// libepoxy, the GL back ends' entry to OpenGL, opened the first time a GL function is called
// (when a window has made its context) instead of when the process starts. Loading it costs a
// headless run several thousand symbol bindings of its own, more than any other library it
// links, for nothing: a headless run never calls GL.
//
// epoxy's header turns each GL name into a call through a function pointer of epoxy's
// (`glClear` is `epoxy_glClear`). Those pointers are defined here, for the functions the back
// ends use, each starting at a stub that opens the library, takes the value of the library's own
// pointer (its resolver, which finds the driver's function on first use) and calls on. A function
// added to a back end and missing here is a link error naming its `epoxy_` pointer: add it to
// the list below. Where the library cannot be opened every call does nothing and gives zero: no
// GL version, no string, so a window's renderer reports that it cannot start. The browser build
// uses WebGL without epoxy; this file is compiled only where the build opens it at run time.
#ifdef HAUL_GL_ON_DEMAND

#include <epoxy/gl.h>

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace {

constexpr const char* LIBRARY_NAMES[] = {"libepoxy.so.0", "libepoxy.so"};

void* Library() {
    static void* handle = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* name : LIBRARY_NAMES) {
            // Local: its symbols stay out of the global scope, where they would meet these.
            handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (handle) return;
        }
        const char* why = ::dlerror();
        std::fprintf(stderr, "haul: OpenGL is unavailable, libepoxy could not be loaded: %s\n",
                     why ? why : LIBRARY_NAMES[0]);
    });
    return handle;
}

/// The library's current value of its pointer `name`, or null when it cannot be had.
void* LibraryPointer(const char* name) {
    void* lib = Library();
    auto* slot = lib ? static_cast<void**>(::dlsym(lib, name)) : nullptr;
    return slot ? *slot : nullptr;
}

template <typename Fn, Fn* Slot, const char* Name>
struct Lazy;

/// The first value of pointer `Slot`: replaces itself by the library's pointer, then calls it.
template <typename R, typename... A, R (**Slot)(A...), const char* Name>
struct Lazy<R (*)(A...), Slot, Name> {
    static R Call(A... args) {
        auto* real = reinterpret_cast<R (*)(A...)>(LibraryPointer(Name));
        if (!real) return R();
        *Slot = real;
        return real(args...);
    }
};

} // namespace

extern "C" int epoxy_gl_version(void) {
    void* lib = Library();
    auto* real = lib ? reinterpret_cast<int (*)()>(::dlsym(lib, "epoxy_gl_version")) : nullptr;
    return real ? real() : 0;
}

// The pointer keeps the C linkage of its declaration in epoxy's header.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define HAUL_GL_ON_DEMAND_POINTER(name)            \
    namespace {                                    \
    constexpr char NAME_##name[] = "epoxy_" #name; \
    }                                              \
    decltype(epoxy_##name) epoxy_##name = &Lazy<decltype(epoxy_##name), &epoxy_##name, NAME_##name>::Call;
// NOLINTEND(bugprone-macro-parentheses)

HAUL_GL_ON_DEMAND_POINTER(glActiveTexture)
HAUL_GL_ON_DEMAND_POINTER(glAttachShader)
HAUL_GL_ON_DEMAND_POINTER(glBindBuffer)
HAUL_GL_ON_DEMAND_POINTER(glBindFramebuffer)
HAUL_GL_ON_DEMAND_POINTER(glBindTexture)
HAUL_GL_ON_DEMAND_POINTER(glBindVertexArray)
HAUL_GL_ON_DEMAND_POINTER(glBlendFunc)
HAUL_GL_ON_DEMAND_POINTER(glBufferData)
HAUL_GL_ON_DEMAND_POINTER(glBufferSubData)
HAUL_GL_ON_DEMAND_POINTER(glCheckFramebufferStatus)
HAUL_GL_ON_DEMAND_POINTER(glClear)
HAUL_GL_ON_DEMAND_POINTER(glClearColor)
HAUL_GL_ON_DEMAND_POINTER(glColorMask)
HAUL_GL_ON_DEMAND_POINTER(glCompileShader)
HAUL_GL_ON_DEMAND_POINTER(glCreateProgram)
HAUL_GL_ON_DEMAND_POINTER(glCreateShader)
HAUL_GL_ON_DEMAND_POINTER(glCullFace)
HAUL_GL_ON_DEMAND_POINTER(glDeleteBuffers)
HAUL_GL_ON_DEMAND_POINTER(glDeleteFramebuffers)
HAUL_GL_ON_DEMAND_POINTER(glDeleteProgram)
HAUL_GL_ON_DEMAND_POINTER(glDeleteShader)
HAUL_GL_ON_DEMAND_POINTER(glDeleteTextures)
HAUL_GL_ON_DEMAND_POINTER(glDeleteVertexArrays)
HAUL_GL_ON_DEMAND_POINTER(glDepthFunc)
HAUL_GL_ON_DEMAND_POINTER(glDepthMask)
HAUL_GL_ON_DEMAND_POINTER(glDisable)
HAUL_GL_ON_DEMAND_POINTER(glDrawArrays)
HAUL_GL_ON_DEMAND_POINTER(glDrawArraysInstanced)
HAUL_GL_ON_DEMAND_POINTER(glDrawBuffers)
HAUL_GL_ON_DEMAND_POINTER(glDrawElements)
HAUL_GL_ON_DEMAND_POINTER(glDrawElementsInstanced)
HAUL_GL_ON_DEMAND_POINTER(glEnable)
HAUL_GL_ON_DEMAND_POINTER(glEnableVertexAttribArray)
HAUL_GL_ON_DEMAND_POINTER(glFlush)
HAUL_GL_ON_DEMAND_POINTER(glFramebufferTexture2D)
HAUL_GL_ON_DEMAND_POINTER(glFramebufferRenderbuffer)
HAUL_GL_ON_DEMAND_POINTER(glGenRenderbuffers)
HAUL_GL_ON_DEMAND_POINTER(glBindRenderbuffer)
HAUL_GL_ON_DEMAND_POINTER(glRenderbufferStorage)
HAUL_GL_ON_DEMAND_POINTER(glDeleteRenderbuffers)
HAUL_GL_ON_DEMAND_POINTER(glFrontFace)
HAUL_GL_ON_DEMAND_POINTER(glGenBuffers)
HAUL_GL_ON_DEMAND_POINTER(glGenFramebuffers)
HAUL_GL_ON_DEMAND_POINTER(glGenTextures)
HAUL_GL_ON_DEMAND_POINTER(glGenVertexArrays)
HAUL_GL_ON_DEMAND_POINTER(glGetError)
HAUL_GL_ON_DEMAND_POINTER(glGetProgramInfoLog)
HAUL_GL_ON_DEMAND_POINTER(glGetProgramiv)
HAUL_GL_ON_DEMAND_POINTER(glGetShaderInfoLog)
HAUL_GL_ON_DEMAND_POINTER(glGetShaderiv)
HAUL_GL_ON_DEMAND_POINTER(glGetString)
HAUL_GL_ON_DEMAND_POINTER(glGetUniformLocation)
HAUL_GL_ON_DEMAND_POINTER(glLinkProgram)
HAUL_GL_ON_DEMAND_POINTER(glPixelStorei)
HAUL_GL_ON_DEMAND_POINTER(glPolygonOffset)
HAUL_GL_ON_DEMAND_POINTER(glReadBuffer)
HAUL_GL_ON_DEMAND_POINTER(glReadPixels)
HAUL_GL_ON_DEMAND_POINTER(glScissor)
HAUL_GL_ON_DEMAND_POINTER(glShaderSource)
HAUL_GL_ON_DEMAND_POINTER(glTexImage2D)
HAUL_GL_ON_DEMAND_POINTER(glTexParameteri)
HAUL_GL_ON_DEMAND_POINTER(glUniform1f)
HAUL_GL_ON_DEMAND_POINTER(glUniform1i)
HAUL_GL_ON_DEMAND_POINTER(glUniform2f)
HAUL_GL_ON_DEMAND_POINTER(glUniform3fv)
HAUL_GL_ON_DEMAND_POINTER(glUniformMatrix4fv)
HAUL_GL_ON_DEMAND_POINTER(glUseProgram)
HAUL_GL_ON_DEMAND_POINTER(glVertexAttribDivisor)
HAUL_GL_ON_DEMAND_POINTER(glVertexAttribPointer)
HAUL_GL_ON_DEMAND_POINTER(glViewport)

#endif
