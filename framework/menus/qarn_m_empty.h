// A frame menu that shows nothing: its one item m_mdi ("mdi", no action) is
// hidden and has its toolbar button switched off, so a window carrying it
// has an empty menu bar and no toolbar button from it. The framework class
// is used as it is (it has no application-side twin).
#pragma once

#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

class qarn_m_empty : public rt::ui::Menu {
    Q_OBJECT
public:
    explicit qarn_m_empty(QObject* parent = nullptr) : rt::ui::Menu(parent) {}

    rt::ui::MenuItem* m_mdi = nullptr;

protected:
    void createItems() override;
};
