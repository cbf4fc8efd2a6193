// Why a board profile is refused, kept as data where the reader finds it;
// the words are the messages layer's (profile_messages.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kit {

enum class ProfileProblem {
    syntax,        // the text is not TOML: `subject` holds the parser's description,
                   // `column` where it stopped
    unknown_key,   // `subject` is not a key of table `other`; `nearest` the key one edit
                   // away, if any
    wrong_type,    // `subject` must be `other`
    missing_key,   // table `other` lacks `subject`
    bad_word,      // `subject` is not one of the words `other` lists
    bad_number,    // `subject` is not `other` ("a rotation of 0 or 270")
    bad_chips,     // the chips of region `subject` break rule `other`
    bad_chip_name, // `subject` is not a plain file name for a chip
    character,     // a character the parser is not given: `subject` holds the kit's words
                   // for it, `column` where it stands
};

struct ProfileError {
    ProfileProblem problem = ProfileProblem::syntax;
    std::uint32_t line = 0;
    std::string subject;
    std::string other{};
    std::string nearest{};
    std::uint32_t column = 0;
};

// What is wrong, without the place: "180 is not a rotation of 0 or 270".
std::string profile_problem_text(const ProfileError& error);

// "FILE, line L: what is wrong" (a syntax error with its column), no full
// stop: the refusal of profile file `file`, as a program quotes it in its
// own line.
std::string describe_profile_error(const ProfileError& error, std::string_view file);

} // namespace kit
