// The logic of the five pages with which an author searches the content server for stored
// content: the server and kind of content, simple criteria, metadata, the results and where to
// insert what was found. The pages talk to no server: their lists hold fixed sample data and
// what the author enters stays in the members. The wizard-mode sheet holds them in this order
// (the skipping rules count from the current page): server, simple, metadata, results, insert.
#pragma once

#include <string>
#include <vector>

#include "app/WizardSheet.h"

// "Content Server Search - Source" (469).
class CCmsSearchServerModel : public CWizardStep {
public:
    static constexpr UINT IDD = 469;
    static constexpr UINT kServerCombo = 2404;
    static constexpr UINT kTypeCombo = 2191;

    // The sample servers and the content types, in the order the lists take them.
    static const std::vector<std::string>& SampleServers();
    static const std::vector<std::string>& ContentTypes();

    BOOL OnSetActive() override;

    int m_nServer = -1;
    int m_nContentType = -1;
};

// "Content Server Search - Simple" (2241).
class CCmsSearchSimpleModel : public CWizardStep {
public:
    static constexpr UINT IDD = 2241;
    static constexpr UINT kTitle = 2414;
    static constexpr UINT kKeywords = 946;
    static constexpr UINT kFileName = 559;
    static constexpr UINT kExtension = 948;
    static constexpr UINT kAnd = 2413;
    static constexpr UINT kOr = 2411;
    static constexpr UINT kAdvanced = 2327;

    BOOL OnSetActive() override;
    // Next passes over the metadata page to the results.
    LRESULT OnWizardNext() override;
    // "Advanced >>": the metadata page.
    void OnAdvanced();

    std::string m_strTitle;
    std::string m_strKeywords;
    std::string m_strFileName;
    std::string m_strExtension;
    int m_nOperator = -1; // 0 AND, 1 OR
};

// One item of the metadata tree: a root, or a field under it.
struct CmsMetadataItem {
    enum Kind { Root, Placeholder, Text, LongText, List, Choice };
    std::string label;
    Kind kind = Text;
    std::vector<std::string> entries; // the list's or the choice's entries
    // What was typed (text kinds), or the chosen entry (-1 none) of a list or choice.
    std::string text;
    int choice = -1;
    std::vector<CmsMetadataItem> children;
};

// "Content Server Search - Metadata " (2242): the option tree's four roots, whose fields are
// made the first time a root opens.
class CCmsSearchMetadataModel : public CWizardStep {
public:
    static constexpr UINT IDD = 2242;
    static constexpr UINT kTree = 2417;
    // The tree's item-expanding notification.
    static constexpr int kItemExpanding = -1108;
    static constexpr const char* kPlaceholder = "_cv";

    CCmsSearchMetadataModel();

    BOOL OnSetActive() override;
    // The root is about to open: TRUE when its fields were made now (its placeholder went).
    // The expansion itself is never cancelled.
    BOOL OnItemExpanding(size_t root);
    // The fields a root gets, in order.
    static std::vector<CmsMetadataItem> FieldsOf(const std::string& rootLabel);

    std::vector<CmsMetadataItem> m_roots;
};

// "Content Server Search - Results" (2243).
class CCmsSearchResultsModel : public CWizardStep {
public:
    static constexpr UINT IDD = 2243;
    static constexpr UINT kList = 2406;
    static constexpr UINT kPreview = 2327;

    struct Row {
        std::string label, fileName, size, modified;
    };
    static const std::vector<Row>& SampleRows();
    // The list's columns and their widths in pixels.
    static const std::vector<std::pair<std::string, int>>& Columns();

    BOOL OnSetActive() override;
    // Back passes over the metadata page to the simple criteria.
    LRESULT OnWizardBack() override;
    // A click in the list, with the row the list has selected after it (-1 none).
    void OnListClick(int selectedRow);

    // The list's selected row.
    int m_nSelected = -1;
};

// "Content Server Search - Insert" (2244).
class CCmsSearchInsertModel : public CWizardStep {
public:
    static constexpr UINT IDD = 2244;
    static constexpr UINT kTree = 2399;
    static constexpr UINT kInfoList = 2422;
    static constexpr UINT kCheckout = 2420;
    static constexpr UINT kInsertCopy = 2421;

    // The images of the tree, in the image list's order, as bitmap resources (mask cyan).
    static constexpr UINT kImageBitmaps[4] = {222, 225, 224, 223};
    enum Image { CourseImage, BookImage, ChapterImage, PageImage };

    struct TreeItem {
        std::string label;
        Image image;
        std::vector<TreeItem> children;
    };
    // "Tutorial" with three books of three chapters of four pages.
    static TreeItem SampleStructure();
    // The path of labels to the item shown and selected at first.
    static std::vector<std::string> FirstSelection();
    // Field and value rows of the sample media object.
    static const std::vector<std::pair<std::string, std::string>>& ContentInformation();

    BOOL OnSetActive() override;

    int m_nCheckout = 0;
    int m_nInsertCopy = 0;
};
