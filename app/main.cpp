#include <csignal>
#include <cstdio>
#include <exception>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/EconomySimulator.h"
#include "app/LevelValidator.h"
#include "engine/assets/ContentError.h"

int main(int argc, char** argv) {
    // Past a file-size limit a write must fail with an error the store reports, not end the game.
    std::signal(SIGXFSZ, SIG_IGN);
    AppOptions opts;
    if (int code = ParseCommandLine(argc, argv, opts); code >= 0) return code;
    try {
        if (opts.validate) return RunLevelValidator(opts);
        if (opts.simulateEconomy) return RunEconomySimulator(opts);
        App app(opts);
        return app.Run();
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "haul: bad content: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haul: %s\n", e.what());
        return 3;
    }
}
