#include "platform/ui/ShowModal.h"

#include <memory>

#include "platform/ui/Form.h"
#include "platform/ui/HandlerGuard.h"

void showModal(Form *form, std::function<void(int modalResult)> onClose)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(form, &QDialog::finished, form, [form, connection, onClose](int result) {
        // The callback and the modality belong to this showing only.
        QObject::disconnect(*connection);
        form->setWindowModality(Qt::NonModal);
        runGuarded([&] { onClose(result); });
    });
    // Not QDialog::open(): it makes the window modal only to its parent, and a window
    // without a parent would then block nothing.
    form->setWindowModality(Qt::ApplicationModal);
    form->setModalResult(mrNone);
    form->show();
}
