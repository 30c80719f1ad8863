// The tmux key bindings: the popup's size and place as tmux formats, the command line as quoted for each layer it
// passes (the configuration file, format expansion in run-shell -C, the tmux command parser, sh).
#include "programs/quorva-term/tmux_keys.h"

namespace {

const char* const Keys[] = {"S-F1", "KP5"};

std::string Format(const std::string& inside) { return "#{" + inside + "}"; }
std::string If(const std::string& condition, const std::string& yes, const std::string& no) {
    return Format("?" + condition + "," + yes + "," + no);
}
std::string Operation(const char* op, const std::string& a, const std::string& b) {
    return Format(std::string(op) + ":" + a + "," + b);
}
std::string Smaller(const std::string& a, const std::string& b) { return If(Operation("e|<", a, b), a, b); }

// The rows of the simulated screen: 50, 43 or 25, the most that both the pane and the client have.
std::string PopupRows() {
    std::string rows = Smaller("#{pane_height}", "#{client_height}");
    return If(Operation("e|>=", rows, "50"), "50", If(Operation("e|>=", rows, "43"), "43", "25"));
}

// Where the shown part of the pane starts along one axis; the same rule as CropStart.
std::string CropStart(const std::string& cursor, const std::string& size, const std::string& shown) {
    std::string fits = Operation("||", Operation("e|<=", size, shown), Operation("e|<", cursor, shown));
    std::string aroundCursor = Operation("e|-", cursor, Operation("e|/", shown, "2"));
    return If(fits, "0", Smaller(aroundCursor, Operation("e|-", size, shown)));
}

// Where the popup starts in the window along one axis, the same rule as PopupRegion: the pane's edge plus the crop
// around the cursor, but never past the window's far edge nor before its near one.
std::string Start(const std::string& cursor, const std::string& paneSize, const std::string& paneEdge,
                  const std::string& windowSize, const std::string& shown) {
    std::string start =
        Smaller(Operation("e|+", paneEdge, CropStart(cursor, paneSize, shown)), Operation("e|-", windowSize, shown));
    return If(Operation("e|<", start, "0"), "0", start);
}

// The rows of the status line above the window (none when it is off or at the bottom).
std::string StatusAbove() {
    std::string lines =
        If(Operation("==", "#{status}", "on"), "1", If(Operation("==", "#{status}", "off"), "0", "#{status}"));
    return If(Operation("==", "#{status-position}", "top"), lines, "0");
}

// The pane's cursor, or the copy-mode cursor while the pane is in copy mode.
std::string Cursor(const std::string& axis) {
    std::string copy = "#{copy_cursor_" + axis + "}";
    return If(Operation("!=", copy, ""), copy, "#{cursor_" + axis + "}");
}

std::string Encoded(const std::string& text) { return FormatLiteral(TmuxEscaped(text)); }

// The tmux command that run-shell -C expands and runs. The popup closes when quorva-term ends, which shows its own
// errors until a key; a program that has gone since the keys were made says so until a key, or the popup would
// close at once with nothing shown.
std::string PopupCommand(const std::string& program, const std::string& guide) {
    std::string rows = PopupRows();
    std::string quoted = ShellQuoted(program);
    std::string gone =
        "; echo 'quorva-term: cannot run '" + quoted +
        "': it is missing or not executable'; echo '(the tmux keys name it: make them anew with quorva-term "
        "--tmux-keys; press a key)'; stty -icanon -echo; head -c 1 >/dev/null";
    std::string shell = "\"" + Encoded("if [ -x " + quoted + " ]; then exec " + quoted + " --over '") + "#{pane_id}" +
                        Encoded("'" + (guide.empty() ? "" : " " + ShellQuoted(guide)) + "; fi" + gone) + "\"";
    // display-popup takes the row below the popup as its -y.
    std::string below = Operation(
        "e|+", StatusAbove(),
        Operation("e|+", Start(Cursor("y"), "#{pane_height}", "#{pane_top}", "#{window_height}", rows), rows));
    return "display-popup -E -B -w 80 -h " + rows + " -x " +
           Start(Cursor("x"), "#{pane_width}", "#{pane_left}", "#{window_width}", "80") + " -y " + below + " " + shell;
}

}  // namespace

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string TmuxEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\\' || c == '"' || c == '$') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string FormatLiteral(const std::string& text) {
    std::string literal;
    for (char c : text) literal += c == '#' ? std::string("##") : std::string(1, c);
    return literal;
}

std::string TmuxKeyLines(const std::string& program, const std::string& guide) {
    std::string tooSmall =
        Operation("||", Operation("e|<", "#{client_width}", "80"), Operation("e|<", "#{client_height}", "25"));
    std::string message = "Quorva needs a window of at least 80x25; this one has #{client_width}x#{client_height}";
    std::string action = "if-shell -F \"" + tooSmall + "\" { display-message -d 0 \"" + message +
                         "\" } { run-shell -C \"" + TmuxEscaped(PopupCommand(program, guide)) + "\" }";
    std::string lines =
        "# Quorva: Shift+F1 or keypad 5 pops the guide up over the current pane (quorva-term --tmux-keys)\n";
    for (const char* key : Keys) lines += std::string("bind-key -n ") + key + " " + action + "\n";
    return lines;
}
