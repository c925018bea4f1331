/*
 * Connects the question classes to the course model, which makes hosted objects through creators
 * registered by host type. Registering installs the reader of possible points and one creator per
 * type; each creator builds its question for the host it is given and hands over ownership in a
 * unique_ptr. Unregistering puts null in the same places, so a type added to one function must be
 * added to the other. The choice family shares one class and is driven by a table in both.
 */
#include "questions/QuestionObjects.h"

#include "course/BookQuestionList.h"
#include "course/HostedObject.h"
#include "course/PageObjectTypes.h"
#include "questions/ChoiceQuestion.h"
#include "questions/MatchingQuestion.h"
#include "questions/QuestionData.h"
#include "questions/ScoreDisplay.h"
#include "questions/TypedQuestion.h"

namespace {

// The host types of the choice family and the subtype each makes.
constexpr struct {
    int type;
    int subtype;
} kChoiceKinds[] = {{PAGE_OBJECT_MULTIPLE_CHOICE, 0},
                    {PAGE_OBJECT_TRUE_FALSE, 1},
                    {PAGE_OBJECT_ORDERED, 2},
                    {PAGE_OBJECT_MULTIPLE_MULTIPLE_CHOICE, 3}};

} // namespace

void RegisterQuestionObjects()
{
    InstallQuestionPointsReader();
    for (const auto& kind : kChoiceKinds) {
        // Copied out of the table entry and captured by value, because the creator is called long
        // after this loop has ended.
        const int subtype = kind.subtype;
        RegisterHostedObjectCreator(kind.type, [subtype](CPageObjectWindow& host) -> std::unique_ptr<CHostedObject> {
            return std::make_unique<CChoiceQuestion>(&host, subtype);
        });
    }
    RegisterHostedObjectCreator(PAGE_OBJECT_RADIO, [](CPageObjectWindow& host) -> std::unique_ptr<CHostedObject> {
        return std::make_unique<CRadioQuestion>(&host);
    });
    RegisterHostedObjectCreator(PAGE_OBJECT_FILL_IN, [](CPageObjectWindow& host) -> std::unique_ptr<CHostedObject> {
        return std::make_unique<CFillInQuestion>(&host);
    });
    RegisterHostedObjectCreator(PAGE_OBJECT_ESSAY, [](CPageObjectWindow& host) -> std::unique_ptr<CHostedObject> {
        return std::make_unique<CEssayQuestion>(&host);
    });
    RegisterHostedObjectCreator(PAGE_OBJECT_MATCHING, [](CPageObjectWindow& host) -> std::unique_ptr<CHostedObject> {
        return std::make_unique<CMatchingQuestion>(&host);
    });
    RegisterHostedObjectCreator(PAGE_OBJECT_SCORE_DISPLAY,
                                [](CPageObjectWindow& host) -> std::unique_ptr<CHostedObject> {
                                    return std::make_unique<CDBScoreDisplay>(&host);
                                });
}

void UnregisterQuestionObjects()
{
    SetQuestionPointsReader(nullptr);
    // Walks the same table as the registration, so the choice types cannot get out of step between
    // the two.
    for (const auto& kind : kChoiceKinds)
        RegisterHostedObjectCreator(kind.type, nullptr);
    RegisterHostedObjectCreator(PAGE_OBJECT_RADIO, nullptr);
    RegisterHostedObjectCreator(PAGE_OBJECT_FILL_IN, nullptr);
    RegisterHostedObjectCreator(PAGE_OBJECT_ESSAY, nullptr);
    RegisterHostedObjectCreator(PAGE_OBJECT_MATCHING, nullptr);
    RegisterHostedObjectCreator(PAGE_OBJECT_SCORE_DISPLAY, nullptr);
}
