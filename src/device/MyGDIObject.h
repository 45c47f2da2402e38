// SPDX-License-Identifier: GPL-3.0-or-later
// Scoped selection of one pen, brush or font into a device context.
#pragma once

#include "device/DeviceContext.h"

#include <utility>

namespace k2d::device {

class MyGDIObject {
public:
    MyGDIObject() = default;
    // Selects `object` into `dc` and keeps the object it replaces. Both must be non-null.
    MyGDIObject(DeviceContext* dc, HGDIOBJ object);
    MyGDIObject(DeviceContext& dc, HGDIOBJ object) : MyGDIObject(&dc, std::move(object)) {}
    ~MyGDIObject();

    MyGDIObject(const MyGDIObject&) = delete;
    MyGDIObject& operator=(const MyGDIObject&) = delete;
    // The moved-from selection is empty; it restores nothing.
    MyGDIObject(MyGDIObject&& other) noexcept;
    MyGDIObject& operator=(MyGDIObject&& other) noexcept;

    // Releases the current selection, then selects `object` into `dc`.
    void bind(DeviceContext* dc, HGDIOBJ object);
    // Selects the kept object back and deletes the own one; nothing when empty.
    void release();

    bool isBound() const { return m_hDC != nullptr; }
    DeviceContext* deviceContext() const { return m_hDC; }
    const HGDIOBJ& object() const { return m_hObj; }
    const HGDIOBJ& oldObject() const { return m_hOld; }

private:
    HGDIOBJ m_hOld;
    DeviceContext* m_hDC = nullptr;
    HGDIOBJ m_hObj;
};

} // namespace k2d::device
