#pragma once
#include <string>
#include <string_view>

#include "MorvaneCore/Foundation/JsonReader.h"
#include "MorvaneCore/Sidebar/SidebarDocument.h"

// The sidebar document's JSON form read and written straight from and to text: documents are
// stored and synced whole, so neither way builds a tree of JSON values. The nlohmann coders of
// the sidebar types go through these, so there is one reader and one writer of the form.
namespace morvane::SidebarCoding {

using SyntaxError = JsonSyntaxError;

// Throw JsonDecodingError with the coder's description (SyntaxError for text that is not JSON).
SidebarDocument readDocument(std::string_view text);
// One document where the reader stands, nested at most as deep as in a text of its own; what
// follows it is the caller's. With the number of items it likely holds (as the document read
// before it did), they are read into place without being moved.
SidebarDocument readDocument(JsonReader& reader, std::size_t expectedItems = 0);
SidebarItem readItem(std::string_view text);
Space readSpace(std::string_view text);
TabData readTab(std::string_view text);
SplitData readSplit(std::string_view text);
ContainerKind readContainer(std::string_view text);
ItemData readData(std::string_view text);

void write(std::string& out, const SidebarDocument& document);
void write(std::string& out, const SidebarItem& item);
void write(std::string& out, const Space& space);
void write(std::string& out, const TabData& tab);
void write(std::string& out, const SplitData& split);
void write(std::string& out, const ContainerKind& kind);
void write(std::string& out, const ItemData& data);

template <class T>
std::string written(const T& value) {
    std::string out;
    write(out, value);
    return out;
}

}  // namespace morvane::SidebarCoding
