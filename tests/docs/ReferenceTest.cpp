// The script reference (docs/script.md) against the factories: every key the
// player knows has an entry with an example, and every entry is a key it knows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "DocExamples.h"
#include "Registries.h"
#include "modifiers/ModifierFactory.h"
#include "music/XMusicCurve.h"
#include "resources/ResourceFactory.h"
#include "values/ConstantFactory.h"
#include "values/XKeyCurve.h"

namespace {

// Parses Markdown into sections, keys and counts, and compares the keys of each section with those
// the factories register. readReference builds the nested map, keysOf and registered reduce both
// sides to plain sets, and comparing whole sets makes a missing entry fail as well as a surplus
// one. The counts then show whether an entry has its example and, for what is drawn, its picture.
// The last two tests write small pages to the temporary folder to check readReference and
// readDocExamples themselves.
struct Entry {
    // Counted from 1 and used in failure messages; a key repeated within its section keeps the
    // line of the last heading.
    int line = 0;
    int examples = 0;
    int pictures = 0;
};

// The "### `Key`" entries of each "## Section" of the reference.
std::map<std::string, std::map<std::string, Entry>> readReference(const std::string& path) {
    std::map<std::string, std::map<std::string, Entry>> sections;
    std::ifstream in(path);
    std::string line, section;
    // The entry that fences count for, null while there is none. It points into a std::map, whose
    // elements stay in place when others are inserted.
    Entry* entry = nullptr;
    bool inFence = false;
    for (int number = 1; std::getline(in, line); ++number) {
        // Fences are handled before headings, so that a heading inside one is skipped. The same
        // test opens and closes a fence, and only an opening line can count as an example.
        if (line.rfind("```", 0) == 0) {
            if (!inFence && entry && line.find("demo.zrk") != std::string::npos) {
                ++entry->examples;
                if (line.find("picture=") != std::string::npos) ++entry->pictures;
            }
            inFence = !inFence;
            continue;
        }
        if (inFence) continue;
        if (line.rfind("## ", 0) == 0) {
            section = line.substr(3);
            // Without this, an example ahead of the section's first entry would count for the last
            // entry of the section before.
            entry = nullptr;
        } else if (line.rfind("### `", 0) == 0) {
            // The prefix is five characters long, so the key starts at 5: in "### `A`" the closing
            // backtick is at 6 and one character is taken.
            const size_t end = line.find('`', 5);
            Entry& e = sections[section][line.substr(5, end - 5)];
            e.line = number;
            entry = &e;
        } else if (line.rfind("### ", 0) == 0) {
            entry = nullptr;
        }
    }
    return sections;
}

std::set<std::string> keysOf(const std::map<std::string, Entry>& entries) {
    std::set<std::string> keys;
    for (const auto& [key, entry] : entries) keys.insert(key);
    return keys;
}

// The keys the player registers: those of the factory but the recorders the
// test support adds.
template <class Factory>
std::set<std::string> registered(Factory& factory) {
    const std::set<std::string> testKeys = {"TestResource", "TestModifier", "TestPostModifier"};
    std::set<std::string> keys;
    for (const std::string& id : factory.RegisteredIds()) {
        if (!testKeys.count(id)) keys.insert(id);
    }
    return keys;
}

// Kinds that draw something of their own on screen.
const std::set<std::string> kDrawnResources = {"Object",  "AABBOctree",     "Plane2D",
                                               "Plane3D", "ParticleSystem", "ShaderPlane"};

TEST(ScriptReference, HasAnEntryWithAnExampleForEveryKeyAndNoOther) {
    const auto sections = readReference(fixturePath("docs/script.md"));
    // The loader reads waves and the curves through keys itself; those that
    // follow the music come from their factory.
    std::set<std::string> curves = registered(MusicCurveFactory::Instance());
    curves.insert("XWave");
    curves.insert(XKeyCurve::kinds().begin(), XKeyCurve::kinds().end());
    const std::map<std::string, std::set<std::string>> expected = {
        {"Constants", registered(ConstantFactory::Instance())},
        {"Resources", registered(ResourceFactory::Instance())},
        {"Curves", curves},
        {"Modifiers", registered(ModifierFactory::Instance())},
    };
    for (const auto& [section, keys] : expected) {
        ASSERT_FALSE(keys.empty()) << section;
        const auto found = sections.find(section);
        // Ends the test before found is dereferenced. A section enters the map with its first
        // entry, so a heading without entries is reported here too.
        ASSERT_NE(found, sections.end()) << "docs/script.md has no section \"## " << section << "\"";
        EXPECT_EQ(keysOf(found->second), keys) << "the entries of \"## " << section << "\"";
        for (const auto& [key, entry] : found->second) {
            EXPECT_GE(entry.examples, 1) << "docs/script.md:" << entry.line << ": " << key << " has no example";
            // Every modifier needs a picture, a resource only if it is listed as drawn; constants
            // and curves need none.
            const bool drawn = section == "Modifiers" || (section == "Resources" && kDrawnResources.count(key));
            if (drawn) {
                EXPECT_GE(entry.pictures, 1) << "docs/script.md:" << entry.line << ": " << key << " has no picture";
            }
        }
    }
}

TEST(ScriptReference, ReadsFencesAndEntriesAsWritten) {
    // A fixture of the reader itself: a key inside a fence is no entry, an
    // example counts for the entry above it.
    const std::string path = ::testing::TempDir() + "reference.md";
    // The stream is a temporary, so the file is flushed and closed before it is read. `B` stands
    // inside the fence of `A` and is no entry; the fence of `C` lacks demo.zrk and is no example.
    std::ofstream(path) << "## Modifiers\n### `A`\n```xml demo.zrk picture=img/a.png\n### `B`\n```\n"
                           "### `C`\n```xml\n<x/>\n```\n## Other\n### `D`\n";
    const auto sections = readReference(path);
    ASSERT_EQ(sections.at("Modifiers").size(), 2u);
    EXPECT_EQ(sections.at("Modifiers").at("A").examples, 1);
    EXPECT_EQ(sections.at("Modifiers").at("A").pictures, 1);
    EXPECT_EQ(sections.at("Modifiers").at("C").examples, 0);
    EXPECT_EQ(sections.at("Other").count("D"), 1u);
}

TEST(DocExamples, ReadsOnlyMarkedBlocksWithTheirPictureMomentAndOptions) {
    const std::string path = ::testing::TempDir() + "examples.md";
    std::ofstream(path)
        << "text\n```xml\n<Options/>\n```\n```xml demo.zrk picture=img/p.png at=2.5\n<ZRK>\n</ZRK>\n"
           "```\n```xml options.xml\n<Options>A</Options>\n```\n```sh\nx\n```\n```xml demo.zrk\n<ZRK/>\n```\n";
    const std::vector<DocExample> examples = readDocExamples(path);
    ASSERT_EQ(examples.size(), 2u);
    EXPECT_EQ(examples[0].line, 5);
    EXPECT_EQ(examples[0].script, "<ZRK>\n</ZRK>\n");
    EXPECT_EQ(examples[0].picture, "img/p.png");
    EXPECT_EQ(examples[0].at, "2.5");
    EXPECT_EQ(examples[0].options, kDocExampleOptions);
    EXPECT_EQ(examples[1].line, 15);
    // The options block stands between the two examples and goes to the later one; the first keeps
    // the default.
    EXPECT_EQ(examples[1].options, "<Options>A</Options>\n");
    EXPECT_EQ(examples[1].picture, "");
    EXPECT_EQ(examples[1].at, "1");
}

}  // namespace
