#pragma once

#include <memory>
#include <pugixml.hpp>

// An XML document held by several owners (a document, the undo history,
// the application), UTF-8 inside.
using XmlDocPtr = std::shared_ptr<pugi::xml_document>;

inline XmlDocPtr MakeXmlDoc() { return std::make_shared<pugi::xml_document>(); }
