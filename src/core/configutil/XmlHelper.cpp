/*
 * Reads XML through tinyxml2 and returns it as a tree of plain XmlElement values. LoadXml and
 * ParseXml fill a local document and hand it to RootOf, which raises its errors or has Convert
 * copy the tree, so the result outlives the document.
 */
#include "core/configutil/XmlHelper.h"

#include <tinyxml2.h>

#include <string>

namespace core::configutil {

namespace {

// tinyxml2 bounds the depth of what it parses, so this recursion is bounded too.
XmlElement Convert(const tinyxml2::XMLElement& from) {
    XmlElement to;
    to.name = from.Name();
    to.line = from.GetLineNum();
    for (const auto* a = from.FirstAttribute(); a != nullptr; a = a->Next()) {
        to.attributes.emplace_back(a->Name(), a->Value());
    }
    // Text's place among the children is lost: "x", a child, then "y" gives text "xy" and one
    // child. Comments are dropped.
    for (const auto* node = from.FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (const auto* element = node->ToElement()) {
            to.children.push_back(Convert(*element));
        } else if (const auto* text = node->ToText()) {
            to.text += text->Value();
        }
    }
    return to;
}

XmlElement RootOf(const tinyxml2::XMLDocument& doc, const std::string& path) {
    // The document keeps the outcome of LoadFile or Parse, whose return values are ignored, so
    // this check comes first.
    if (doc.Error()) {
        throw XmlError(path, doc.ErrorLineNum(), doc.ErrorStr());
    }
    const auto* root = doc.RootElement();
    if (root == nullptr) {
        throw XmlError(path, 0, "the document has no root element");
    }
    return Convert(*root);
}

}  // namespace

// The pointer leads into attributes, so it holds only while that vector is unchanged.
const std::string* XmlElement::Attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

const XmlElement* XmlElement::Child(std::string_view childName) const {
    for (const auto& child : children) {
        if (child.name == childName) {
            return &child;
        }
    }
    return nullptr;
}

// The base is built before path_, so path is still whole when the message is formed.
XmlError::XmlError(std::string path, int line, const std::string& message)
    : std::runtime_error(path + ":" + std::to_string(line) + ": " + message),
      path_(std::move(path)),
      line_(line) {}

XmlElement XmlHelper::LoadXml(const std::string& xmlPath) {
    tinyxml2::XMLDocument doc;
    doc.LoadFile(xmlPath.c_str());
    return RootOf(doc, xmlPath);
}

XmlElement XmlHelper::ParseXml(std::string_view text, const std::string& name) {
    tinyxml2::XMLDocument doc;
    doc.Parse(text.data(), text.size());
    return RootOf(doc, name);
}

}  // namespace core::configutil
