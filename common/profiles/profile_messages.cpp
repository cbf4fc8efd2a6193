// The words of a refused board profile.
#include "profile_refusal.h"

#include "names.h"
#include "toml_words.h"

namespace kit {

// The meaning of `subject` and `other` changes with the problem: for a missing key they are the
// key and its table, giving "[sprites] chips has no size"; for a bad word, the text found and the
// words allowed. Whoever notes a problem must fill them to suit the sentence here.
std::string profile_problem_text(const ProfileError& error) {
    const std::string subject = printable_text(error.subject);
    const std::string other = printable_text(error.other);
    switch (error.problem) {
    case ProfileProblem::syntax:
        // The subject is the parser's own description here, handed on as it came and not through
        // printable_text.
        return toml_syntax_text(error.subject);
    case ProfileProblem::unknown_key:
        if (!error.nearest.empty()) {
            return subject + " is not a key of " + other + "; did you mean " +
                   printable_text(error.nearest) + "?";
        }
        return subject + " is not a key of " + other;
    case ProfileProblem::wrong_type:
        return subject + " must be " + other;
    case ProfileProblem::missing_key:
        return other + " has no " + subject;
    case ProfileProblem::bad_word:
        return "\"" + subject + "\" is not " + other;
    case ProfileProblem::bad_number:
        return subject + " is not " + other;
    case ProfileProblem::bad_chips:
        return subject + ": " + other;
    case ProfileProblem::character:
        return printable_text(error.subject);
    case ProfileProblem::bad_chip_name:
        return "\"" + subject +
               "\" is not a chip file's name (letters, digits, '.', '_' and '-', no folders)";
    }
    return {};
}

std::string describe_profile_error(const ProfileError& error, std::string_view file) {
    std::string text = printable_name(file) + ", line " + std::to_string(error.line);
    // The profile reader notes a column with these two problems, which are found in the raw text;
    // its other notes give a line alone.
    if (error.problem == ProfileProblem::syntax || error.problem == ProfileProblem::character) {
        text += ", column " + std::to_string(error.column);
    }
    return text + ": " + profile_problem_text(error);
}

} // namespace kit
