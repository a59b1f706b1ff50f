#pragma once
// Reading back a printed page: where the images of a PDF file's first page lie.
#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QTransform>
#include <QtEndian>

// Where the images of a PDF file's page lie, in inches from the page's top-left corner: the
// first compressed stream that draws an image is run through its q/Q/cm operators and each
// image's unit square is mapped through the matrix in force at its Do.
inline QList<QRectF> PlacedImagesInches(const QByteArray& pdf) {
  QList<QRectF> out;
  for (qsizetype at = 0; (at = pdf.indexOf("stream", at)) >= 0; at += 6) {
    if (at >= 3 && pdf.mid(at - 3, 3) == "end") continue;
    const qsizetype dict = pdf.lastIndexOf("<<", at);
    if (dict < 0 || !pdf.mid(dict, at - dict).contains("FlateDecode")) continue;
    qsizetype begin = at + 6;
    if (pdf.at(begin) == '\r') ++begin;
    if (pdf.at(begin) == '\n') ++begin;
    const qsizetype end = pdf.indexOf("endstream", begin);
    if (end < 0) break;
    QByteArray packed(4, '\0');
    qToBigEndian<quint32>(1u << 16, packed.data());  // qUncompress's size hint; it grows as needed
    const QByteArray content = qUncompress(packed + pdf.mid(begin, end - begin));
    if (!content.contains(" Do")) continue;
    const QList<QByteArray> tokens = content.simplified().split(' ');
    QTransform ctm;
    QList<QTransform> saved;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
      const QByteArray& t = tokens[i];
      if (t == "q") {
        saved << ctm;
      } else if (t == "Q" && !saved.isEmpty()) {
        ctm = saved.takeLast();
      } else if (t == "cm" && i >= 6) {
        double m[6];
        for (int k = 0; k < 6; ++k) m[k] = tokens[i - 6 + k].toDouble();
        ctm = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) * ctm;
      } else if (t == "Do") {
        const QRectF r = ctm.mapRect(QRectF(0, 0, 1, 1));
        // PDF points run up from the bottom of the 11-inch page.
        out << QRectF(r.x() / 72, 11 - r.bottom() / 72, r.width() / 72, r.height() / 72);
      }
    }
    return out;
  }
  return out;
}
