#pragma once

#include "core/schema/SchemaMessages.h"

class DialogService;

// Shows one of the schema windows' messages through the dialog service,
// with its own title, icon and only an OK button.
namespace SchemaMessageBox {

void show(DialogService &dialogs, const SchemaMessages::Message &message);

} // namespace SchemaMessageBox
