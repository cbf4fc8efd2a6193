// The pre-scan inside strings and comments: where each ends, and the
// characters that may not follow a backslash in a multi-line string.
#include "manifest_scan_state.h"

namespace packark::scanning {

namespace {

void close_string(Scan& scan) {
    scan.inside = Inside::text;
    scan.expect = scan.after_string;
}

// The closing quotes of a multi-line string may follow one or two quotes
// that belong to the string.
void close_multi_line(Scan& scan, char quote) {
    for (int taken = 0; taken < 5 && !at_end(scan) && next_char(scan) == quote; ++taken) {
        take(scan);
    }
    close_string(scan);
}

} // namespace

// Single-line strings end at their quote or at the end of the line; an
// escape takes the character after the backslash.
void scan_single_line(Scan& scan, char quote, bool escapes) {
    if (next_char(scan) == '\n') {
        close_string(scan);
        return;
    }
    const char c = take(scan);
    if (escapes && c == '\\' && !at_end(scan) && next_char(scan) != '\n') {
        take(scan);
    } else if (c == quote) {
        close_string(scan);
    }
}

// After a backslash: an escape, or a line-ending backslash and the blanks
// and line breaks it takes away; neither may be followed by a character
// that is not ASCII.
void scan_multi_line_basic(Scan& scan) {
    if (scan_starts(scan, "\"\"\"")) {
        close_multi_line(scan, '"');
        return;
    }
    if (take(scan) != '\\' || at_end(scan)) {
        return;
    }
    if (!is_blank_or_break(next_char(scan))) {
        if (!is_ascii(next_char(scan))) {
            scan.problem = ManifestProblem::not_ascii_escape;
        }
        take(scan);
        return;
    }
    while (!at_end(scan) && is_blank_or_break(next_char(scan))) {
        take(scan);
    }
    if (!at_end(scan) && !is_ascii(next_char(scan))) {
        scan.problem = ManifestProblem::not_ascii_escape;
    }
}

void scan_multi_line_literal(Scan& scan) {
    if (scan_starts(scan, "'''")) {
        close_multi_line(scan, '\'');
        return;
    }
    take(scan);
}

void scan_comment(Scan& scan) {
    if (next_char(scan) == '\n') {
        scan.inside = Inside::text;
        return;
    }
    take(scan);
}

} // namespace packark::scanning
