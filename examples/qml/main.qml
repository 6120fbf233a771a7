// The picture in a QuenlixImage under three sliders that drive adjust. Each
// move starts again from the picture as loaded, so the sliders do not accumulate.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenlix

ApplicationWindow {
    width: 800; height: 600; visible: true
    title: picture.status === QuenlixImage.Error ? picture.errorString : picture.source

    property var original

    function update() {
        picture.image = original
        picture.adjust(saturation.value, contrast.value, brightness.value)
    }

    header: ToolBar {
        RowLayout {
            Label { text: "Saturation" }
            Slider { id: saturation; from: -100; to: 100; stepSize: 1; onMoved: update() }
            Label { text: "Contrast" }
            Slider { id: contrast; from: -100; to: 100; stepSize: 1; onMoved: update() }
            Label { text: "Brightness" }
            Slider { id: brightness; from: -100; to: 100; stepSize: 1; onMoved: update() }
        }
    }

    QuenlixImage {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        scaleStyle: QuenlixImage.Scale
        center: true
        fillColor: "white"
        source: pictureFile
        onStatusChanged: if (status === QuenlixImage.Ready) original = image
    }
}
