// The words of a refused TOML file, shared by the programs that read one
// (packark's manifest, showark's scene): what a refusal may quote of the
// text, and the kit's words for the parser's syntax errors.
#pragma once

#include "toml_guard.h"

#include <string>
#include <string_view>

namespace kit {

// Text of the file as a message may quote it: control characters would
// break the message's one line, so they show as '?'.
std::string printable_text(std::string_view text);

// The kit's words for a syntax error, followed by the parser's own
// description where it names what was met: "a key or a table is given twice
// (Error while parsing key-value pair: cannot redefine existing string
// 'rom')". A description the kit has no words for is "this is not TOML
// (...)".
std::string toml_syntax_text(std::string_view description);

// The kit's words for a character the parser is not given: "a character
// outside strings and comments is not ASCII".
std::string toml_character_text(TomlCharacter where);

} // namespace kit
