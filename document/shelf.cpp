#include "document/shelf.h"

void MarkActiveDocumentChanged() {}
