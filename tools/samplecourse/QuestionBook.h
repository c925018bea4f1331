// The questions book of the sample course: a page for each kind of question the player
// answers, each with a retry message and a correct answer that jumps to the page "Right!", then
// a matching question, a score display and a page whose button starts the tour's quiz.
#pragma once

#include <vector>

#include "app/CourseWriting.h"

void AddQuestionBook(CoursePlan& plan);
// The tour's quiz, QUIZ.TST: the book "Quiz" of its two questions and the book "Certificates"
// of its pages at 70 and 80 percent. Their pages are hidden, so that turning pages passes them;
// the learner meets them only in the test, which shows them whatever their flag.
void AddQuizBooks(CoursePlan& plan);
// The chunk of a score display at the rectangle showing the items of the chunk variables given.
CDataChunk ScoreDisplayChunk(const RECT& rect, const std::vector<int>& shownIds);
