/*
 * Compiles a glob over one label into a token list and matches labels against it. `compile` turns
 * each byte into a Literal, AnyOne, AnyRun or Set token, merging consecutive stars. `matches`
 * walks the label against those tokens with one back-track point. Bytes compare as unsigned char,
 * so ranges order by byte value.
 */
#include "shell/core/acl/glob_pattern.h"

#include <algorithm>

namespace shell {

namespace {

Error pattern_error(std::string_view text, std::string_view reason) {
  return Error{ErrorKind::Setting,
               "invalid glob pattern \"" + std::string(text) + "\": " + std::string(reason)};
}

}  // namespace

// Every character other than "*", "?" and "[" is a literal, backslash included. There is no
// escape, so a metacharacter matches literally only inside a set such as "[*]".
Result<GlobPattern> GlobPattern::compile(std::string_view text) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '*') {
      // A run of stars matches what one star matches.
      if (tokens.empty() || tokens.back().kind != Token::Kind::AnyRun) {
        tokens.push_back({.kind = Token::Kind::AnyRun});
      }
    } else if (c == '?') {
      tokens.push_back({.kind = Token::Kind::AnyOne});
    } else if (c == '[') {
      Token set{.kind = Token::Kind::Set};
      std::size_t j = i + 1;
      if (j < text.size() && (text[j] == '!' || text[j] == '^')) {
        set.negated = true;
        ++j;
      }
      // A "]" right after the opening (or its negation) is a member, not the end.
      const std::size_t first_member = j;
      while (j < text.size() && (text[j] != ']' || j == first_member)) {
        const auto low = static_cast<unsigned char>(text[j]);
        // A "-" forms a range only when something other than "]" follows it: "[a-]" holds "a" and
        // "-", while "[a-z]" holds one range.
        if (j + 2 < text.size() && text[j + 1] == '-' && text[j + 2] != ']') {
          const auto high = static_cast<unsigned char>(text[j + 2]);
          if (high < low) {
            return pattern_error(text, "range out of order in a character set");
          }
          set.ranges.push_back({low, high});
          j += 3;
        } else {
          set.ranges.push_back({low, low});
          ++j;
        }
      }
      if (j >= text.size()) {
        return pattern_error(text, "character set is not closed");
      }
      tokens.push_back(std::move(set));
      // `i` is left on the closing "]", so the loop's ++i resumes right after the set.
      i = j;
    } else {
      tokens.push_back({.kind = Token::Kind::Literal, .literal = c});
    }
  }
  // The text is kept verbatim for text() and for equality.
  return GlobPattern(std::string(text), std::move(tokens));
}

bool GlobPattern::token_matches(const Token& token, unsigned char c) {
  switch (token.kind) {
    case Token::Kind::Literal:
      return token.literal == c;
    case Token::Kind::AnyOne:
      return true;
    case Token::Kind::Set: {
      const bool member = std::any_of(token.ranges.begin(), token.ranges.end(),
                                      [c](const Range& r) { return r.first <= c && c <= r.last; });
      // Comparing with `negated` flips the answer for a "!" or "^" set.
      return member != token.negated;
    }
    // `matches` handles AnyRun before calling here, so this case only falls through.
    case Token::Kind::AnyRun:
      break;
  }
  return false;
}

bool GlobPattern::matches(std::string_view label) const {
  // Greedy matching with one back-track point: the last star seen. Linear in practice, never
  // exponential, since a later star supersedes every earlier one.
  std::size_t t = 0;
  std::size_t s = 0;
  std::size_t star_token = m_tokens.size();
  std::size_t star_subject = 0;
  // For "a*c" against "abcc", "a" matches and the star is recorded at s=1. "c" fails on "b", so
  // the back-track retries from s=2, where "c" matches. At s=3 the tokens are used up, so the star
  // restarts at s=3 and "c" matches the last byte.
  while (s < label.size()) {
    const auto c = static_cast<unsigned char>(label[s]);
    if (t < m_tokens.size() && m_tokens[t].kind == Token::Kind::AnyRun) {
      star_token = t++;
      star_subject = s;
    } else if (t < m_tokens.size() && token_matches(m_tokens[t], c)) {
      ++t;
      ++s;
    } else if (star_token != m_tokens.size()) {
      t = star_token + 1;
      s = ++star_subject;
    } else {
      return false;
    }
  }
  // Trailing stars may match nothing, so "ab*" matches "ab".
  while (t < m_tokens.size() && m_tokens[t].kind == Token::Kind::AnyRun) {
    ++t;
  }
  // An empty pattern therefore matches only the empty label.
  return t == m_tokens.size();
}

}  // namespace shell
