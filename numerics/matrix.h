#pragma once

#include <iosfwd>
#include <span>
#include <vector>

namespace nmk {

/// A dense matrix of doubles. Rows and columns count from 0; no operation checks dimensions.
class CMatrix {
public:
    CMatrix(int rows, int cols, double value = 0);
    /// From rows x cols values, row by row.
    CMatrix(int rows, int cols, std::span<const double> values);

    [[nodiscard]] int Rows() const { return m_Rows; }
    [[nodiscard]] int Cols() const { return m_Cols; }

    double& operator()(int row, int col) { return m_Data[row * m_Cols + col]; }
    const double& operator()(int row, int col) const { return m_Data[row * m_Cols + col]; }
    std::span<double> operator[](int row) { return std::span(m_Data).subspan(row * m_Cols, m_Cols); }
    std::span<const double> operator[](int row) const {
        return std::span(m_Data).subspan(row * m_Cols, m_Cols);
    }

    /// `b` has as many rows as this matrix has columns.
    CMatrix operator*(const CMatrix& b) const;

    // Element by element, over the dimensions of the left matrix. The right one may be larger.
    CMatrix operator+(const CMatrix& b) const;
    CMatrix operator-(const CMatrix& b) const;
    bool operator==(const CMatrix& b) const;
    static CMatrix ElementProduct(const CMatrix& a, const CMatrix& b);
    static CMatrix Scale(const CMatrix& a, double factor);

    /// Reads as many numbers as the matrix holds, row by row. A failure shows in the stream's state.
    static std::istream& Read(std::istream& stream, CMatrix& matrix);
    /// A line for each row, with a blank after every element.
    static std::ostream& Write(std::ostream& stream, const CMatrix& matrix);

private:
    int m_Rows;
    int m_Cols;
    std::vector<double> m_Data;
};

/// A matrix of one column.
class CVector : public CMatrix {
public:
    explicit CVector(int size) : CMatrix(size, 1) {}
    /// Implicit, so that a product can be assigned.
    CVector(const CMatrix& column) : CMatrix(column) {}

    double& operator[](int i) { return (*this)(i, 0); }
    const double& operator[](int i) const { return (*this)(i, 0); }
};

}  // namespace nmk
