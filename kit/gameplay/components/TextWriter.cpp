/*
 * Reveals a message step by step in a coroutine. SetText stores the message and starts TypeText,
 * which asks StepLength how many bytes to append next, then waits. The message and the text field
 * are shared by these methods, so earlier typing is stopped before either is changed for a new
 * message.
 */
#include "kit/gameplay/components/TextWriter.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "kit/gameplay/utils/KitSounds.h"

namespace VTGameplay {

void TextWriter::Reflect(engine::TypeBuilder<TextWriter>& t) {
    t.Field("m_letterPause", &TextWriter::m_letterPause)
        .Field("m_textComp", &TextWriter::m_textComp)
        .Field("m_sound", &TextWriter::m_sound);
}

void TextWriter::Awake() {
    if (!m_textComp) m_textComp = GetComponent<engine::Text>();
}

void TextWriter::SetTextComponent(engine::Text* text) { m_textComp = text; }

void TextWriter::SetText(const std::string& text, std::function<void()> callback) {
    // A coroutine still running would go on appending to the same field and read the new m_message
    // at its old index.
    StopAllCoroutines();
    if (engine::Text* comp = m_textComp.Get()) comp->SetText("");
    m_message = text;
    StartCoroutine(TypeText(std::move(callback)));
}

void TextWriter::FinishMessage() {
    StopAllCoroutines();
    if (engine::Text* comp = m_textComp.Get()) comp->SetText(m_message);
}

void TextWriter::ClearMessage() {
    if (engine::Text* comp = m_textComp.Get()) comp->SetText("");
}

size_t TextWriter::StepLength(size_t index, bool richText) const {
    const std::string& m = m_message;
    // For "<b>ab</b>" at index 0 the closing tag is found at 5 and its '>' at 8, so the step is 9
    // bytes. Without a complete closing tag the '<' is typed as an ordinary character.
    if (richText && m[index] == '<' && index + 2 < m.size() && m[index + 2] == '>') {
        const std::string closing = std::string("</") + m[index + 1];
        const size_t close = m.find(closing, index + 3);
        if (close != std::string::npos) {
            const size_t end = m.find('>', close + closing.size());
            if (end != std::string::npos) return end + 1 - index;
        }
    }
    // One character: a UTF-8 lead byte and its continuation bytes.
    size_t n = 1;
    while (index + n < m.size() && (static_cast<unsigned char>(m[index + n]) & 0xC0) == 0x80) ++n;
    return n;
}

engine::Coroutine TextWriter::TypeText(std::function<void()> callback) {
    size_t index = 0;
    while (index < m_message.size()) {
        // Fetched again for each step, because the text component may be gone after a wait.
        engine::Text* comp = m_textComp.Get();
        const size_t n = StepLength(index, comp && comp->supportRichText());
        if (comp) comp->SetText(comp->text() + m_message.substr(index, n));
        index += n;
        // m_sound flips with each step and starts false by default, so the second step is the
        // first to play. It carries over from one message to the next.
        if (m_sound) {
            KitSounds::PlayTalk();
            m_sound = false;
        } else {
            m_sound = true;
        }
        co_await engine::WaitForSeconds(m_letterPause);
    }
    // The last step is also followed by a pause before this runs; an empty message skips the loop
    // and gets here without one.
    if (callback) callback();
}

} // namespace VTGameplay
