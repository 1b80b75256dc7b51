/*
 * Turns the device selector's popup menu into plain rows that tests can compare and print, and
 * presses a row's button by serial number. Both functions walk the menu's items and pass over
 * those whose custom component is not a DeviceComponent.
 */
#pragma once

#include <gtest/gtest.h>

#include "gui/editor/MenuBar.h"

// What the device selector's rows show, read as the tests compare them.
namespace qvtest::selector
{
/** What one row of the device selector shows. */
struct Row
{
    int itemId;
    std::string text, button;
    bool buttonShown, lit;
    // Empty by default, so rows without a problem can leave it out.
    std::string problem = {};

    bool operator== (const Row& o) const
    {
        return itemId == o.itemId && text == o.text && button == o.button && buttonShown == o.buttonShown && lit == o.lit
               && problem == o.problem;
    }
};

// GoogleTest prints rows through this when a comparison fails.
inline std::ostream& operator<< (std::ostream& os, const Row& r)
{
    return os << r.itemId << " '" << r.text << "' " << r.button << (r.buttonShown ? " shown" : " hidden") << (r.lit ? " lit" : "")
              << (r.problem.empty() ? "" : " '" + r.problem + "'");
}

// Gives an empty list both when there is no menu and when no item is a device row.
inline std::vector<Row> readSelector (MenuBar& bar)
{
    std::vector<Row> rows;

    if (bar.deviceMenu == nullptr)
        return rows;

    for (juce::PopupMenu::MenuItemIterator it (*bar.deviceMenu); it.next();)
    {
        auto& item = it.getItem();
        auto* row = dynamic_cast<MenuBar::DeviceComponent*> (item.customComponent.get());

        if (row != nullptr)
            rows.push_back ({ item.itemID, row->getText().toStdString(), row->button.getButtonText().toStdString(),
                              row->button.isVisible() && row->button.isEnabled(), row->connectedHere, row->problem.toStdString() });
    }

    return rows;
}

/** Presses the button of the row showing serialNumber. */
inline void pressRowOf (MenuBar& bar, juce::int64 serialNumber)
{
    // Needs an open menu, as deviceMenu is not checked here. It returns straight from the click
    // handler, so the iterator is not used after it.
    for (juce::PopupMenu::MenuItemIterator it (*bar.deviceMenu); it.next();)
        if (auto* row = dynamic_cast<MenuBar::DeviceComponent*> (it.getItem().customComponent.get()))
            if (row->serial == serialNumber)
                return row->button.onClick();

    FAIL() << "no row for " << serialNumber;
}

} // namespace qvtest::selector
