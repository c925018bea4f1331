// The sample course's button book: a page of function buttons (one of each border, a coloured
// one, one with a picture face that changes under the pointer) with First, Previous and Next on
// the hot keys F, P and N, and a second page to turn to.
#pragma once

struct CoursePlan;

// Draws the face pictures into the plan's media and adds the book "Buttons".
bool AddButtonBook(CoursePlan& plan);
