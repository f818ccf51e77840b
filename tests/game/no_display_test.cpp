// The game started where there is no display: it must say why on standard
// error and exit with code 1 instead of running unseen on SDL's offscreen
// driver.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    bool exited = false;  // false: still running after the time limit, then killed
    int code = -1;
    std::string err;
};

// Runs `program` as from a terminal over SSH: the environment less every
// variable that names a display or a video driver, a runtime folder of its
// own (without one the display libraries complain on standard error, which a
// login session never shows), standard error to a file.
Outcome runWithoutDisplay(const std::string& program, std::chrono::seconds limit) {
    const fs::path runtimeDir =
        fs::temp_directory_path() / ("quorvain-nodisplay-" + std::to_string(::getpid()));
    fs::create_directories(runtimeDir);
    fs::permissions(runtimeDir, fs::perms::owner_all);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string name = kv.substr(0, kv.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER" ||
            name == "XDG_RUNTIME_DIR")
            continue;
        env.push_back(kv);
    }
    env.push_back("XDG_RUNTIME_DIR=" + runtimeDir.string());
    std::vector<char*> envp;
    for (auto& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);

    const fs::path errFile = runtimeDir / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string prog = program;
    char* argv[] = {prog.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, prog.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome out;
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return out;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (status != -1 && WIFEXITED(status)) {
        out.exited = true;
        out.code = WEXITSTATUS(status);
    }
    std::ifstream in(errFile);
    out.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove_all(runtimeDir, ec);
    return out;
}

TEST(NoDisplay, GameExitsWithCodeOneAndOneErrorLine) {
    const Outcome o = runWithoutDisplay(QUORVAIN_GAME_BINARY, std::chrono::seconds(60));
    ASSERT_TRUE(o.exited) << "the game kept running without a display";
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("No display"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("SDL_VIDEODRIVER"), std::string::npos) << o.err;
    ASSERT_FALSE(o.err.empty());
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "more than one line:\n" << o.err;
}

}  // namespace
