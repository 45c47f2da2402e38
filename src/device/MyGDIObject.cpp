// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/MyGDIObject.h"

#include <cassert>
#include <utility>

namespace k2d::device {

// Keeps an object selected in a device context while the holder lives: bind selects it and stores
// the one it replaced, release puts that one back and deletes its own. A null m_hDC marks the
// empty state, in which release does nothing. The context is a plain pointer and must outlive the
// selection.
MyGDIObject::MyGDIObject(DeviceContext* dc, HGDIOBJ object)
{
    bind(dc, std::move(object));
}

MyGDIObject::~MyGDIObject()
{
    release();
}

MyGDIObject::MyGDIObject(MyGDIObject&& other) noexcept
    : m_hOld(std::move(other.m_hOld)), m_hDC(std::exchange(other.m_hDC, nullptr)), m_hObj(std::move(other.m_hObj))
{
}

MyGDIObject& MyGDIObject::operator=(MyGDIObject&& other) noexcept
{
    if (this != &other) {
        release();
        m_hOld = std::move(other.m_hOld);
        m_hDC = std::exchange(other.m_hDC, nullptr);
        m_hObj = std::move(other.m_hObj);
    }
    return *this;
}

void MyGDIObject::bind(DeviceContext* dc, HGDIOBJ object)
{
    release();
    assert(dc && object && "MyGDIObject needs a device context and an object");
    // Release builds: stay empty rather than select nothing or touch a missing context.
    if (!dc || !object)
        return;
    m_hDC = dc;
    m_hObj = std::move(object);
    m_hOld = m_hDC->selectObject(m_hObj);
}

void MyGDIObject::release()
{
    if (!m_hDC)
        return;
    // Must precede deleteObject, so the own object is no longer selected when deleted.
    m_hDC->selectObject(m_hOld);
    m_hOld.reset();
    deleteObject(m_hObj);
    m_hDC = nullptr;
}

} // namespace k2d::device
