// The typed-answer questions: the essay (host type 14, "ESSAY") and the fill-in-the-blank
// (host type 1, "FIB"). Each shows an answer box, a native entry over the page, and an "O&K"
// button; OK or Enter compares the typed text with the defined answers in order, and the first
// that accepts it decides the score and which feedback and jump actions run.
#pragma once

#include <memory>

#include "platform/NativeControl.h"
#include "platform/TextEntry.h"
#include "questions/QuestionData.h"
#include "questions/QuestionPropertyPage.h"
#include "questions/WildcardMatcher.h"

class CTrackingButton;

// The edition flag's options dialogs of the twins, installed by the ui library. With essay set
// the definition is a CEssayQuestionData.
using TypedQuestionEditor =
    std::function<int(CFillInQuestionData& data, bool essay, CourseView* view, int* deleteQuestion)>;
void SetTypedQuestionEditor(TypedQuestionEditor editor);
const TypedQuestionEditor& GetTypedQuestionEditor();

// The answer box: a native-control slot of the question window holding the entry.
class CAnswerBox : public platform::NativeControlSlot {
public:
    BOOL CreateBox(platform::Window* parent, const RECT& rect, UINT id, const platform::TextEntryOptions& options);
    platform::TextEntryControl* Entry() const { return static_cast<platform::TextEntryControl*>(GetControl()); }
    std::string GetText() const { return Entry() ? Entry()->GetText() : std::string(); }
    void SetText(const std::string& text)
    {
        if (Entry())
            Entry()->SetText(text);
    }
    void SetOptions(const platform::TextEntryOptions& options);
    // Puts the entry where the box is now, when that changed: the native entry does not learn
    // of its ancestors being shown or moved, so the question checks whenever it paints.
    void SyncPlacement();
    const platform::TextEntryOptions& Options() const { return m_options; }

protected:
    void OnEnable(BOOL enable) override;

private:
    platform::TextEntryOptions m_options;
    POINT m_lastOrigin{-1, -1};
    RECT m_lastClient{};
    bool m_lastVisible = false;
};

class CTypedQuestion : public CQuestionPropertyPage {
public:
    CTypedQuestion(CPageObjectWindow* host, bool essay);
    ~CTypedQuestion() override;

    std::string GetQuestionId() const override { return Data().GetIdString(); }
    std::string GetQuestionName() const override { return Data().questionName; }
    int CheckMediaSize() override;
    void RenewIds(int newGuid) override { Data().RenewIds(newGuid); }
    void ConvertLegacyJumps() override;
    void ResetQuestion() override;
    void UpdateOkButton() override;
    void UpdateDataChunk(int direction) override;
    void ShowChildren(int showCommand) override;
    void WriteResetScript(class CFile* file, const std::string& prefix) override;
    // The reset script's question name: the braced GUID with "_" for "-", then the book's index
    // in the course and the page's index in the book.
    std::string GetScriptName() const;

    // OK or Enter: compare the typed text and answer.
    void OnOK();
    int GetCurrentAnswer() const { return m_nCurrentAnswer; }
    CAnswerBox& GetAnswerBox() { return m_answerBox; }
    CTrackingButton* GetOkButton() const { return m_pOkButton.get(); }
    virtual CFillInQuestionData& Data() = 0;
    virtual const CFillInQuestionData& Data() const = 0;
    bool IsEssay() const { return m_bEssay; }

protected:
    void OnInitDialog() override;
    void OnPaint(platform::Canvas& canvas) override;
    RECT TemplateRect() const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnClose() override;
    int SyncResult();
    void ApplyLook();
    platform::TextEntryOptions EntryOptions() const;
    // Pages give questions rectangles of any height, and the host keeps a margin round them:
    // the question's rectangle grows about its middle to the height its row of answer box and
    // OK button needs (at least the entry's line), within the rectangle of its host.
    RECT GrowForRow(const RECT& rect, int needed) const;
    int RowFloor() const;

    bool m_bEssay = false;
    CAnswerBox m_answerBox;
    std::unique_ptr<CTrackingButton> m_pOkButton;
    int m_bDeleteRequest = 0;
    int m_nCurrentAnswer = -1;
};

class CEssayQuestion : public CTypedQuestion {
public:
    explicit CEssayQuestion(CPageObjectWindow* host);
    void MoveQuestion(const RECT& rect, BOOL repaint) override;
    CFillInQuestionData& Data() override { return m_data; }
    const CFillInQuestionData& Data() const override { return m_data; }

    // The wildcard comparison of answer parsing 1, on upper-case texts.
    static int MatchWildcard(const std::string& pattern, const std::string& subject)
    {
        return wildcard::Match(pattern, subject);
    }
    static void ParseWildcardPattern(const std::string& pattern, CWildcardSegmentArray& segments)
    {
        wildcard::ParsePattern(pattern, segments);
    }
    static int MatchWildcardSegments(const CWildcardSegmentArray& segments, const std::string& subject)
    {
        return wildcard::MatchSegments(segments, subject);
    }
    static int CheckWildcardPattern(const std::string& pattern) { return wildcard::CheckPattern(pattern); }

    CEssayQuestionData m_data;
};

class CFillInQuestion : public CTypedQuestion {
public:
    explicit CFillInQuestion(CPageObjectWindow* host);
    // The children scaled in proportion, on a rectangle grown to the row's floor.
    void MoveQuestion(const RECT& rect, BOOL repaint) override;
    CFillInQuestionData& Data() override { return m_data; }
    const CFillInQuestionData& Data() const override { return m_data; }

    // The same wildcard comparison, which the fill-in's parsing never selects.
    static int MatchWildcard(const std::string& pattern, const std::string& subject)
    {
        return wildcard::Match(pattern, subject);
    }

    CFillInQuestionData m_data;
};
