#pragma once

#include <QObject>

#include <functional>

namespace zunpo {

// The single instance of a window: loaded on first use, forgotten when its
// close box unloads it, so that the next use loads a fresh copy.
template <class F> class FormSlot {
public:
    explicit FormSlot(std::function<F*()> load) : m_load(std::move(load)) {}
    ~FormSlot() { delete m_form; }
    FormSlot(const FormSlot&) = delete;
    FormSlot& operator=(const FormSlot&) = delete;

    bool isLoaded() const { return m_form != nullptr; }
    F* loaded() const { return m_form; }

    F& get()
    {
        if (!m_form) {
            m_form = m_load();
            QObject::connect(m_form, &F::unloading, m_form, [this, form = m_form] {
                if (m_form == form)
                    m_form = nullptr;
            });
        }
        return *m_form;
    }

private:
    std::function<F*()> m_load;
    F* m_form = nullptr;
};

} // namespace zunpo
