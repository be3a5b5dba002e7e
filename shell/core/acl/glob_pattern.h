#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/core/result.h"

namespace shell {

// A glob pattern over a whole label (a window or web-view label, or a page URL): "*" matches any
// run of characters, "?" any one character, "[...]" one character of a set ("[a-z]", "[!0-9]" or
// "[^0-9]" for the complement). Matching is case-sensitive. Compiled once, matched many times.
class GlobPattern {
 public:
  // Fails for a character set that is never closed or holds a range out of order.
  static Result<GlobPattern> compile(std::string_view text);

  bool matches(std::string_view label) const;
  const std::string& text() const { return m_text; }

  // Two patterns compiled from the same text behave the same.
  friend bool operator==(const GlobPattern& a, const GlobPattern& b) {
    return a.m_text == b.m_text;
  }

 private:
  struct Range {
    unsigned char first;
    unsigned char last;
  };
  struct Token {
    enum class Kind { Literal, AnyOne, AnyRun, Set };
    Kind kind = Kind::Literal;
    unsigned char literal = 0;
    bool negated = false;
    std::vector<Range> ranges{};
  };

  GlobPattern(std::string text, std::vector<Token> tokens)
      : m_text(std::move(text)), m_tokens(std::move(tokens)) {}
  static bool token_matches(const Token& token, unsigned char c);

  std::string m_text;
  std::vector<Token> m_tokens;
};

}  // namespace shell
