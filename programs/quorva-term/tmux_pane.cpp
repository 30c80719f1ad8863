// tmux run as a child process with its arguments as they are (no shell), its output read from pipes; a window's
// panes captured one by one and put together.
#include "programs/quorva-term/tmux_pane.h"
#include <errno.h>
#include <poll.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <iterator>
#include <map>
#include <sstream>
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

namespace {

struct PaneFacts {
    std::string id;
    int left = 0, top = 0, width = 0, height = 0;
    bool active = false, inMode = false;
    int scrolled = 0;  // lines scrolled back in copy mode
    int history = 0;   // lines of history
    std::string mode;  // copy-mode, view-mode, ... or "-"
};

const char PaneFormat[] =
    "#{pane_id} #{pane_left} #{pane_top} #{pane_width} #{pane_height} #{pane_active} #{pane_in_mode} "
    "#{?scroll_position,#{scroll_position},0} #{history_size} #{?pane_mode,#{pane_mode},-}";

bool ReadFacts(std::istream& in, PaneFacts& f) {
    int active = 0, inMode = 0;
    if (!(in >> f.id >> f.left >> f.top >> f.width >> f.height >> active >> inMode >> f.scrolled >> f.history >>
          f.mode))
        return false;
    f.active = active != 0;
    f.inMode = inMode != 0;
    return true;
}

// The position that copy mode shows at the pane's top right, "[scrolled/history]", black on yellow as tmux draws
// it by default.
void ShowPosition(const PaneFacts& f, PaneScreen& screen) {
    std::string text = "[" + std::to_string(f.scrolled) + "/" + std::to_string(f.history) + "]";
    if (screen.rows.empty() || int(text.size()) > screen.width) return;
    std::vector<PaneCell>& row = screen.rows[0];
    size_t start = row.size() - text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        PaneCell& cell = row[start + i];
        cell.character = uint8_t(text[i]);
        cell.attribute = 0x60;  // black on brown, the PC's yellow background
        cell.shown = TerminalCell();
        cell.shown.glyph = std::string(1, text[i]);
        cell.shown.foreground = {TerminalColour::Palette, 0};
        cell.shown.background = {TerminalColour::Palette, 3};
    }
}

// The pane's visible text: the scrolled view while it is in copy mode.
bool CaptureText(const PaneFacts& f, PlacedPane& placed, std::string& error) {
    std::vector<std::string> arguments = {"capture-pane", "-p", "-e", "-N", "-t", f.id};
    if (f.inMode && f.scrolled > 0) {
        arguments.insert(arguments.end(),
                         {"-S", std::to_string(-f.scrolled), "-E", std::to_string(f.height - 1 - f.scrolled)});
    }
    TmuxRun text = RunTmux(arguments);
    if (text.status != 0) {
        error = text.status < 0 ? text.errors : "cannot read tmux pane " + f.id + " (" + FirstLine(text.errors) + ")";
        return false;
    }
    placed.left = f.left;
    placed.top = f.top;
    placed.active = f.active;
    placed.screen = ParsePaneText(text.output, f.width, f.height);
    if (f.inMode && (f.mode == "copy-mode" || f.mode == "view-mode")) ShowPosition(f, placed.screen);
    return true;
}

// Each pane's title as tmux draws it in the border (time formats expanded too), where it draws the titles, in
// which lines it draws the borders and whether two panes colour half the border each.
BorderLook ReadBorders(const std::string& pane, std::map<std::string, std::string>& titleOf) {
    TmuxRun titles = RunTmux({"list-panes", "-t", pane, "-F",
                              "#{pane_id} #{pane-border-status} #{pane-border-lines} #{pane-border-indicators} "
                              "#{T:pane-border-format}"});
    BorderLook look;
    std::istringstream lines(titles.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string id, status, kind, indicators;
        if (!(fields >> id >> status >> kind >> indicators)) continue;
        look.halves = indicators == "colour" || indicators == "both";
        look.titles = status == "top" ? TitleLine::Top : status == "bottom" ? TitleLine::Bottom : TitleLine::None;
        look.lines = kind == "double"   ? BorderLines::Double
                     : kind == "heavy"  ? BorderLines::Heavy
                     : kind == "simple" ? BorderLines::Simple
                                        : BorderLines::Single;
        fields.get();  // the blank before the title, which may begin with blanks of its own
        titleOf[id] = std::string(std::istreambuf_iterator<char>(fields), std::istreambuf_iterator<char>());
    }
    return look;
}

}  // namespace

bool CaptureWindow(const std::string& pane, CapturedWindow& captured, std::string& error) {
    // capture-pane refuses a target that names no pane (display-message would fall back to the current one).
    TmuxRun probe = RunTmux({"capture-pane", "-p", "-t", pane});
    if (probe.status != 0) {
        error = probe.status < 0 ? probe.errors : "no tmux pane " + pane + " (" + FirstLine(probe.errors) + ")";
        return false;
    }
    TmuxRun facts = RunTmux({"display-message", "-p", "-t", pane,
                             std::string(PaneFormat) +
                                 " #{window_width} #{window_height} #{window_zoomed_flag} #{cursor_x} #{cursor_y} "
                                 "#{?#{!=:#{copy_cursor_x},},#{copy_cursor_x} #{copy_cursor_y},-1 -1}"});
    TmuxRun panes = RunTmux({"list-panes", "-t", pane, "-F", PaneFormat});
    std::istringstream in(facts.output);
    PaneFacts target;
    int zoomed = 0, copyX = -1, copyY = -1;
    if (facts.status != 0 || panes.status != 0 || !ReadFacts(in, target) ||
        !(in >> captured.width >> captured.height >> zoomed >> captured.cursorX >> captured.cursorY >> copyX >>
          copyY)) {
        error = "cannot read the size of tmux pane " + pane + " (" + FirstLine(facts.errors + panes.errors) + ")";
        return false;
    }
    if (target.inMode && copyX >= 0) {
        captured.cursorX = copyX;
        captured.cursorY = copyY;
    }
    std::map<std::string, std::string> titleOf;
    BorderLook look = ReadBorders(pane, titleOf);
    std::vector<PlacedPane> shown;
    std::istringstream list(panes.output);
    for (PaneFacts f; ReadFacts(list, f);) {
        if (zoomed && f.id != target.id) continue;  // a zoomed pane covers the window alone
        PlacedPane placed;
        if (!CaptureText(f, placed, error)) return false;
        placed.title = titleOf[f.id];
        if (f.id == target.id) captured.pane = placed;
        shown.push_back(placed);
    }
    if (captured.pane.screen.width == 0) {
        error = "cannot read tmux pane " + pane;
        return false;
    }
    captured.screen = ComposeWindow(captured.width, captured.height, shown, look);
    return true;
}
