// SPDX-FileCopyrightText: 2026 the Zunpo developers
// SPDX-License-Identifier: MIT
#pragma once

// Zunpo
#include "kit/form.h"

// Qt
#include <QObject>
#include <QPointer>

// system
#include <functional>

namespace zunpo {

// The single instance of a secondary window and its life: loaded on first use,
// centred and shown modally; its OK plays the click and then hides it (it stays
// loaded) or hands over to what the window's owner wants instead; its close box
// unloads it, so that the next use loads a fresh copy. What a window shows from
// the start its owner fills in once, as it is made.
template <class F> class FormInstance {
public:
    using Ok = std::function<void(F&)>;

    explicit FormInstance(std::function<void()> click, Ok afterClick = {}, Ok made = {})
        : m_click(std::move(click)), m_afterClick(std::move(afterClick)), m_made(std::move(made))
    {
    }
    ~FormInstance() { delete m_form.data(); }
    FormInstance(const FormInstance&) = delete;
    FormInstance& operator=(const FormInstance&) = delete;

    bool isLoaded() const { return !m_form.isNull(); }

    F& get()
    {
        if (m_form)
            return *m_form;
        F* form = new F;
        m_form = form;
        if (m_made)
            m_made(*form);
        QObject::connect(form, &Form::unloading, form, [this, form] {
            if (m_form == form)
                m_form = nullptr;
        });
        QObject::connect(form, &Form::okClicked, form, [this, form] {
            m_click();
            if (m_afterClick)
                m_afterClick(*form);
            else
                form->hide();
        });
        return *form;
    }

    void showModal() { get().showModal(); }

private:
    std::function<void()> m_click;
    Ok m_afterClick;
    Ok m_made;
    QPointer<F> m_form;
};

} // namespace zunpo
