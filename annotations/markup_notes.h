// Writing a note on a markup: the page context menu's Add Note / Edit Note.
#ifndef BRIMVALE_ANNOTATIONS_MARKUP_NOTES_H_
#define BRIMVALE_ANNOTATIONS_MARKUP_NOTES_H_

// Edits the note of g_contextMarkup of the active document in the
// text-input dialog. The dialog runs a message loop: the note is written
// only when the active document, its page and the markup's page are still
// the ones the edit began on. Nothing in a viewer or without a markup.
void EditAnnotationNote();

#endif  // BRIMVALE_ANNOTATIONS_MARKUP_NOTES_H_
