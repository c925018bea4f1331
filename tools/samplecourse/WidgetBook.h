// The sample course's widget book: a page with a named web widget that carries body, head and
// onLoad code for the page's HTML form, beside a text that says what it is.
#pragma once

struct CoursePlan;

// Adds the book "Widgets".
void AddWidgetBook(CoursePlan& plan);
