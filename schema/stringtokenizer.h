// CStringTokenizer: the pieces of a text between occurrences of a
// delimiter string, in order, empty pieces included; an empty text has no
// pieces. The delimiter is matched byte by byte.
#pragma once

#include <string>
#include <vector>

class CStringTokenizer {
public:
    CStringTokenizer(const std::string& text, const std::string& delimiter);

    size_t Count() const { return pieces_.size(); }
    const std::string& operator[](size_t i) const { return pieces_[i]; }
    const std::vector<std::string>& Pieces() const { return pieces_; }

private:
    std::vector<std::string> pieces_;
};
