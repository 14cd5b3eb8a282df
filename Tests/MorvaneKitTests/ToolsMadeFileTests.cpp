/*
 * Checks the tools that write files and sheets from their input to their reply: which inputs
 * validate refuses and in what words, how cells and rows are turned into text, and what is said
 * afterwards. The replies are made from MadeFileWrite values filled in by hand.
 */
#include <gtest/gtest.h>

#include "MorvaneKit/Agent/BrowserTools.h"
#include "MorvaneKit/Agent/StepTitle.h"
#include "MorvaneKit/Agent/WriteFileTool.h"
#include "MorvaneKit/Agent/WriteSheetTool.h"

namespace morvane {
namespace {

JSONValue json(const char* text) { return *JSONValue::parse(text); }

TEST(ToolsMadeFiles, InputChecks) {
    // No error means the input is accepted. Empty content passes but a blank name doesn't, and a
    // row without cells passes where no rows at all don't. Row numbers in the messages count from
    // 0.
    struct Case { std::string tool; const char* input; std::optional<std::string> error; };
    for (const auto& c : std::vector<Case>{
             {"write_file", R"({"name": "a.md", "content": ""})", std::nullopt},
             {"write_file", R"({"name": "a.md", "content": 3})", "write_file requires content, the whole file as text."},
             {"write_file", R"({"name": " \t ", "content": "x"})", "write_file requires name."},
             {"write_sheet", R"({"name": "a.xlsx", "rows": []})", "write_sheet requires rows or cells."},
             {"write_sheet", R"({"name": "a.xlsx", "rows": [[]]})", std::nullopt},
             {"write_sheet", R"({"name": "a.xlsx", "rows": [[], "x"]})", "rows[1] must be an array of cell values."},
             {"write_sheet", R"({"name": "a.xlsx", "rows": "x"})", "rows must be an array of rows, each an array of cell values."},
             {"write_sheet", R"({"name": "a.xlsx", "cells": {"b$2": "x"}})", std::nullopt},
             {"write_sheet", R"({"name": "a.xlsx", "cells": {"nope": "x"}})", "nope in cells isn't a cell reference like B2."},
             {"write_sheet", R"({"name": "a.xlsx", "cells": []})", "cells must be an object like {\"B2\": \"value\"}."},
         })
        EXPECT_EQ(BrowserTools::validate(c.tool, json(c.input)), c.error) << c.input;
}

TEST(ToolsMadeFiles, CellsRowsTitlesAndReplies) {
    auto cells = WriteSheetTool::cells(json(R"({"cells": {"C1": 1, "A2": true, "B1": 2.5, "b$3": null}})"));
    // Sorted by row, then column, so B1 and C1 come before A2. Letters become capitals, a $ stays,
    // true turns into TRUE and null into an empty text.
    EXPECT_EQ(cells, (std::vector<std::pair<std::string, std::string>>{{"B1", "2.5"}, {"C1", "1"}, {"A2", "TRUE"}, {"B$3", ""}}));
    // A row that isn't an array still takes its place as an empty row, so two rows in give two
    // rows out.
    EXPECT_EQ(WriteSheetTool::rows(json(R"({"rows": [[999999999999999, 1e15], "x"]})")),
              (std::vector<std::vector<std::string>>{{"999999999999999", "1000000000000000.0"}, {}}));
    // The title shows the cleaned name: the ../ goes and the colon becomes a dash.
    EXPECT_EQ(BrowserTools::stepTitle("write_file", json(R"({"name": "../a:b.md"})"), StepTitle::Phase::done, {}),
              (StepTitle{"Wrote a-b.md", "doc.badge.plus"}));
    EXPECT_EQ(WriteSheetTool::stepTitle(json("{}"), StepTitle::Phase::failed).text, "Couldn't write a sheet");

    // Version 3 with the revision flag set: the reply names version 2, one below, as the one the
    // user can still open.
    MadeFileWrite revision{UUID::random(), 3, "plan.md", "x", true, std::nullopt};
    EXPECT_EQ(WriteFileTool::made(revision),
              "Revised plan.md: version 3 is now the current one; the user can still open version 2. It is in this chat's files. "
              "Nothing left the computer.");
    MadeFileWrite renamed{UUID::random(), 1, "a (2).xlsx", "x", false, "a.xlsx"};
    EXPECT_EQ(BrowserTools::onMac(WriteSheetTool::made(renamed, 10, "2 rows.")),
              "Made a (2).xlsx. a.xlsx is already the name of a file in this chat, so this one is a (2).xlsx. Use that name to "
              "revise it. 2 rows. It is in this chat's files. Nothing left the computer.");
    EXPECT_EQ(WriteFileTool::failed(revision, "Disk full."),
              "Couldn't write plan.md: Disk full. The earlier version is unchanged. Tell the user the revision wasn't made.");
}

}  // namespace
}  // namespace morvane
