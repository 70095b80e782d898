#pragma once
// Loading XML (the language tables and other data files) without exceptions, and the unescape
// helper for the backslash sequences the tables write in their text.
#include <string>
#include <string_view>

#include "platform/text/XmlDocument.h"

class Xml {
public:
    /// Parses XML text into `out`. False with a message ("line 2, column 9: ...") on bad text.
    static bool Load(std::string_view text, XmlDocument& out, std::string& error);
    /// Reads and parses a file; the error names the path.
    static bool LoadFile(const std::string& path, XmlDocument& out, std::string& error);
    /// Turns the two-character sequences "\n", "\t", "\r", "\\" and "\"" into the characters they
    /// name. Other backslashes are kept as they are.
    static std::string Unescape(std::string_view text);
};
