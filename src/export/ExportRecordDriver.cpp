/*
 * Takes one stored chunk through a full round trip for its record kind and gathers the statuses
 * and XML texts for comparison. RunExportRecord looks the tag up in a table of runners; a runner
 * picks the record class and its two writers, and the shared Run template does the steps in a
 * fixed order. How text boxes are converted depends on globals the caller sets beforehand, the
 * text switch and the installed editor.
 */
#include "export/ExportRecordDriver.h"

#include "export/ExportAction.h"
#include "export/ExportEffect.h"
#include "export/ExportHelpers.h"
#include "export/ExportImage.h"
#include "export/ExportPageObjects.h"
#include "export/ExportQuestionKinds.h"
#include "export/ExportTextBox.h"

#include <functional>
#include <map>

namespace {

constexpr int kIndent = 2;
const char* const kGrouping = "GROUPING";

// The steps go on whatever the statuses say, so a chunk that fails to read still yields the XML of
// the partly read record. The second record is built from run.back alone, so a value that
// WriteChunk leaves out can show up as a difference between cv and backCv. Both writers work on
// the same object, cv first, and the item writer may find state the cv writer left in it.
template <typename Record, typename Cv, typename Item>
ExportRecordRun Run(const std::string& tag, const CDataChunk& chunk, Cv cv, Item item)
{
    ExportRecordRun run;
    Record first;
    run.readStatus = first.ReadChunk(chunk);
    // The tag reaches the record class only through this name; the first read has just the
    // caller's chunk to go by.
    run.back.SetName(tag);
    run.writeStatus = first.WriteChunk(&run.back);
    CExportStringOutput cvOut;
    cv(first, cvOut);
    run.cv = cvOut.Text();
    CExportStringOutput itemOut;
    item(first, itemOut);
    run.item = itemOut.Text();
    Record second;
    second.ReadChunk(run.back);
    CExportStringOutput backOut;
    cv(second, backOut);
    run.backCv = backOut.Text();
    return run;
}

// Kinds whose item writer has the common signature.
template <typename Record>
ExportRecordRun RunCommon(const std::string& tag, const CDataChunk& chunk)
{
    return Run<Record>(
        tag, chunk, [](Record& r, CExportOutput& out) { r.WriteCvElement(out, kIndent); },
        [](Record& r, CExportOutput& out) {
            r.WritePlatformElement(out, kGrouping, 1, kIndent);
        });
}

// Generic in the record type, so one lambda serves the kinds without an item. run.item then stays
// empty, which the expected-file test takes as nothing to compare.
const auto kNoItem = [](auto&, CExportOutput&) {};

using Runner = std::function<ExportRecordRun(const std::string&, const CDataChunk&)>;

// Built once on the first call and then shared, so an iterator from one call may be compared with
// end() from another. A kind added here must also go into ExportRecordTags, which keeps its own
// list.
const std::map<std::string, Runner>& Runners()
{
    static const std::map<std::string, Runner> runners = {
        {"ACTION",
         [](const std::string& tag, const CDataChunk& chunk) {
             return Run<CCmsExportAction>(
                 tag, chunk,
                 [](CCmsExportAction& a, CExportOutput& out) {
                     CExportLines lines(out, kIndent);
                     lines("<action>\n");
                     // The enclosing element is supplied here, so the fields go one level deeper,
                     // at 2 + 1 = 3.
                     lines.Nested([&] { return a.WriteCvFields(out, kIndent + 1); });
                     lines("</action>\n");
                 },
                 [](CCmsExportAction& a, CExportOutput& out) {
                     // An action's item is this link element; unlike the other items it takes no
                     // grouping id or sequence.
                     CExportLines lines(out, kIndent);
                     lines("<link>\n");
                     lines.Nested([&] { return a.WriteLink(out, kIndent + 1); });
                     lines("</link>\n");
                 });
         }},
        {"TERTEXT",
         [](const std::string& tag, const CDataChunk& chunk) {
             return Run<CCmsExportTextBox>(
                 tag, chunk,
                 [](CCmsExportTextBox& t, CExportOutput& out) { t.WriteCvTextBox(out, kIndent); },
                 [](CCmsExportTextBox& t, CExportOutput& out) {
                     // WriteDescription converts the rich text again according to the text switch,
                     // so the HTML left in the box by the cv writer is not what goes out here.
                     t.WriteDescription(out, kGrouping, 1, kIndent);
                 });
         }},
        {"IMAGE",
         [](const std::string& tag, const CDataChunk& chunk) {
             return Run<CCmsExportImage>(
                 tag, chunk,
                 [](CCmsExportImage& i, CExportOutput& out) {
                     CExportLines lines(out, kIndent);
                     lines("\t<cvImage>\n");
                     // The wrapper lines already carry a tab beyond indent 2, so the fields inside
                     // them go to 4.
                     lines.Nested([&] { return i.WriteCvFields(out, kIndent + 2); });
                     lines("\t</cvImage>\n");
                 },
                 [](CCmsExportImage& i, CExportOutput& out) {
                     i.WritePlatformElement(out, kGrouping, 1, kIndent);
                 });
         }},
        {"MC", RunCommon<CCmsExportChoiceQuestion>},
        {"TF", RunCommon<CCmsExportChoiceQuestion>},
        {"ORDER", RunCommon<CCmsExportChoiceQuestion>},
        {"MMC", RunCommon<CCmsExportChoiceQuestion>},
        {"RADIO", RunCommon<CCmsExportChoiceQuestion>},
        {"ESSAY", RunCommon<CCmsExportEssay>},
        {"FIB", RunCommon<CCmsExportFib>},
        {"MATCH", RunCommon<CCmsExportMatching>},
        {"SCORE",
         [](const std::string& tag, const CDataChunk& chunk) {
             return Run<CCmsExportScoreDisplay>(
                 tag, chunk,
                 [](CCmsExportScoreDisplay& s, CExportOutput& out) {
                     s.WriteCvElement(out, kIndent);
                 },
                 kNoItem);
         }},
        {"FCNBT",
         [](const std::string& tag, const CDataChunk& chunk) {
             return Run<CCmsExportButton>(
                 tag, chunk,
                 [](CCmsExportButton& b, CExportOutput& out) { b.WriteCvElement(out, kIndent); },
                 [](CCmsExportButton& b, CExportOutput& out) {
                     // This writer takes the sequence by pointer. A fresh local starting at 1
                     // keeps one run from affecting the next.
                     int sequence = 1;
                     b.WritePlatformElement(out, kGrouping, &sequence, kIndent);
                 });
         }},
        {"WEBWIDGET", RunCommon<CCmsExportWebWidget>},
        {"WEBMEDIA",
         [](const std::string& tag, const CDataChunk& chunk) {
             return Run<CCmsExportWebMedia>(
                 tag, chunk,
                 [](CCmsExportWebMedia& m, CExportOutput& out) { m.WriteCvElement(out, kIndent); },
                 kNoItem);
         }},
        {"EXPLORER", RunCommon<CCmsExportBrowser>},
        {"FLASH", RunCommon<CCmsExportFlash>},
        {"VIDEO", RunCommon<CCmsExportVideo>},
        {"GRADIENT",
         [](const std::string& tag, const CDataChunk& chunk) {
             return Run<CCmsExportGradient>(
                 tag, chunk,
                 [](CCmsExportGradient& g, CExportOutput& out) {
                     g.WriteCvGradient(out, kIndent);
                 },
                 kNoItem);
         }},
    };
    return runners;
}

}  // namespace

const std::vector<std::string>& ExportRecordTags()
{
    // The order here is the order callers see, while the runner map sorts by tag. A tag listed
    // here without a runner would come back as kExportCannotOpen.
    static const std::vector<std::string> tags = {
        "ACTION", "TERTEXT", "IMAGE",     "MC",       "TF",       "ORDER",
        "MMC",    "RADIO",   "ESSAY",     "FIB",      "MATCH",    "SCORE",
        "FCNBT",  "WEBWIDGET", "WEBMEDIA", "EXPLORER", "FLASH",   "VIDEO", "GRADIENT"};
    return tags;
}

ExportRecordRun RunExportRecord(const std::string& tag, const CDataChunk& chunk)
{
    const auto found = Runners().find(tag);
    if (found == Runners().end()) {
        // Only readStatus marks an unknown tag: writeStatus stays 0 and the texts stay empty, as
        // they could for a known kind.
        ExportRecordRun run;
        run.readStatus = kExportCannotOpen;
        return run;
    }
    return found->second(tag, chunk);
}
