#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace zunpo {

// The single instance of a window: loaded on first use, forgotten when its
// close box unloads it, so that the next use loads a fresh copy.
template <class F> class FormSlot {
public:
    explicit FormSlot(std::function<F*()> load) : m_load(std::move(load)) {}
    ~FormSlot() { delete m_form.data(); }
    FormSlot(const FormSlot&) = delete;
    FormSlot& operator=(const FormSlot&) = delete;

    bool isLoaded() const { return !m_form.isNull(); }
    F* loaded() const { return m_form; }

    F& get()
    {
        if (!m_form) {
            F* form = m_load();
            m_form = form;
            QObject::connect(form, &F::unloading, form, [this, form] {
                if (m_form == form)
                    m_form = nullptr;
            });
        }
        return *m_form;
    }

private:
    std::function<F*()> m_load;
    QPointer<F> m_form;
};

} // namespace zunpo
