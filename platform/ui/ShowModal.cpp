#include "platform/ui/ShowModal.h"

#include <memory>

#include "platform/ui/Form.h"
#include "platform/ui/HandlerGuard.h"

void showModal(Form *form, std::function<void(int modalResult)> onClose)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(form, &QDialog::finished, form, [connection, onClose](int result) {
        // The callback belongs to this showing only.
        QObject::disconnect(*connection);
        runGuarded([&] { onClose(result); });
    });
    form->setWindowModality(Qt::ApplicationModal);
    form->setModalResult(mrNone);
    form->open();
}
