/*
 * Keeps the one PageObjectEditors that all callers share, built on the first call.
 */
#include "course/ObjectEditors.h"

PageObjectEditors& GetPageObjectEditors()
{
    static PageObjectEditors editors;
    return editors;
}
