// tmux run as a child process with its arguments as they are (no shell), its output read from pipes.
#include "programs/quorva-term/tmux_pane.h"
#include <errno.h>
#include <poll.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Takes a snapshot of a tmux pane with two tmux runs: capture-pane for the text, then
// display-message for the size and cursor, as ParsePaneText is given the width and height along
// with the text. CapturePane makes both runs through RunTmux, which spawns the child and lets
// ReadBoth drain its pipes before it collects the exit code. Each run comes back as one TmuxRun,
// and a failed one becomes the caller's message.
extern char** environ;

namespace {

struct TmuxRun {
    int status = -1;  // exit code; -1 when tmux could not be run
    std::string output, errors;
};

// Reads both pipes to their ends, so a full pipe never stops the child.
void ReadBoth(int outFd, int errFd, TmuxRun& run) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&run.output, &run.errors};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        // poll ignores an entry with a negative fd and sets its revents to 0, so a pipe closed
        // below drops out while the other is still read.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A hang-up sets revents although only POLLIN is asked for, so the read that returns 0
            // at the end still happens.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

TmuxRun RunTmux(const std::vector<std::string>& arguments) {
    TmuxRun run;
    int out[2], err[2];
    if (pipe(out) != 0) return run;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    std::vector<char*> argv;
    std::string name = "tmux";
    argv.push_back(&name[0]);
    // argv takes writable char pointers, so the const arguments are copied; the copies must live
    // until posix_spawnp returns.
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t child;
    int spawned = posix_spawnp(&child, "tmux", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write ends must be closed before ReadBoth, or the pipes would never reach their
    // end. After a failed spawn no writer is left, so ReadBoth returns at once, having closed the
    // read ends.
    close(out[1]);
    close(err[1]);
    ReadBoth(out[0], err[0], run);
    if (spawned != 0) {
        run.errors = std::string("cannot run tmux: ") + strerror(spawned);
        return run;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "tmux failed" : line;
}

}  // namespace

bool InsideTmux() {
    const char* tmux = getenv("TMUX");
    return tmux != nullptr && *tmux != 0;
}

bool CapturePane(const std::string& pane, CapturedPane& captured, std::string& error) {
    // capture-pane refuses a target that names no pane (display-message would fall back to the current one).
    TmuxRun text = RunTmux({"capture-pane", "-p", "-e", "-N", "-t", pane});
    if (text.status != 0) {
        error = text.status < 0 ? text.errors : "no tmux pane " + pane + " (" + FirstLine(text.errors) + ")";
        return false;
    }
    TmuxRun geometry =
        RunTmux({"display-message", "-p", "-t", pane, "#{pane_width} #{pane_height} #{cursor_x} #{cursor_y}"});
    int width = 0, height = 0;
    // All four numbers must parse: "80 25 3 7" gives an 80 by 25 pane with the cursor in column 3,
    // row 7.
    if (geometry.status != 0 ||
        sscanf(geometry.output.c_str(), "%d %d %d %d", &width, &height, &captured.cursorX, &captured.cursorY) != 4) {
        error = "cannot read the size of tmux pane " + pane + " (" + FirstLine(geometry.errors) + ")";
        return false;
    }
    captured.screen = ParsePaneText(text.output, width, height);
    return true;
}
