#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core::configutil {

// One element of an XML document: its name, its attributes in document order, its own
// text (the text and CDATA directly inside it, joined), its child elements and the line
// it starts on.
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<XmlElement> children;
    int line = 0;

    // The attribute's value; null when absent.
    const std::string* Attribute(std::string_view key) const;
    // The first child of that name; null when none.
    const XmlElement* Child(std::string_view childName) const;
};

// A document that cannot be read: the file, the line (0 when there is none) and why.
class XmlError : public std::runtime_error {
  public:
    XmlError(std::string path, int line, const std::string& message);
    const std::string& path() const { return path_; }
    int line() const { return line_; }

  private:
    std::string path_;
    int line_;
};

class XmlHelper {
  public:
    // The root element of the XML file at xmlPath. XmlError for a file that is missing,
    // unreadable, malformed or without a root element.
    static XmlElement LoadXml(const std::string& xmlPath);
    // The same for a document in memory; name stands for the path in errors.
    static XmlElement ParseXml(std::string_view text, const std::string& name);
};

}  // namespace core::configutil
