/*
 * Shows one SchemaMessages message in a DialogService dialog with an OK button, translating the
 * message's icon kind into the dialog service's own icon kind.
 */
#include "ui/schema/SchemaMessageBox.h"

#include "ui/shell/DialogService.h"

namespace SchemaMessageBox {

void show(DialogService &dialogs, const SchemaMessages::Message &message)
{
    // Starts at None, so an icon value missing from the switch still shows no icon.
    DialogService::Icon icon = DialogService::Icon::None;
    switch (message.icon) {
    case SchemaMessages::Icon::None:
        icon = DialogService::Icon::None;
        break;
    case SchemaMessages::Icon::Information:
        icon = DialogService::Icon::Information;
        break;
    case SchemaMessages::Icon::Question:
        icon = DialogService::Icon::Question;
        break;
    case SchemaMessages::Icon::Error:
        icon = DialogService::Icon::Error;
        break;
    }
    dialogs.message(message.text, message.title, icon, DialogService::Buttons::Ok);
}

} // namespace SchemaMessageBox
