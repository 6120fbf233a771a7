// The picture in a QuenlixImage under sliders and switches bound to its
// properties: the photo as loaded is shown under the values set, never adding
// up. Save writes the adjusted photo with its EXIF and XMP; a phone photo
// shows upright (autoTransform is on by default). The wheel or a pinch zooms,
// a drag or a flick pans, a double click toggles the fitted photo and 100 %,
// and so do the keys + - 0 1 and the arrows; the tool bar shows the zoom.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenlix

ApplicationWindow {
    width: 800; height: 600; visible: true
    title: picture.status === QuenlixImage.Error ? picture.errorString : picture.source

    header: ToolBar {
        RowLayout {
            Label { text: "Saturation" }
            Slider { id: saturation; from: -100; to: 100; stepSize: 1 }
            Label { text: "Contrast" }
            Slider { id: contrast; from: -100; to: 100; stepSize: 1 }
            Label { text: "Brightness" }
            Slider { id: brightness; from: -100; to: 100; stepSize: 1 }
            CheckBox { id: gray; text: "Gray" }
            CheckBox { id: mirror; text: "Mirror" }
            Button { text: "Rotate"; onClicked: picture.pictureRotation = (picture.pictureRotation + 90) % 360 }
            Button { text: "Save"; enabled: savePath !== ""; onClicked: picture.saveAsync(savePath) }
            Button { text: "-"; onClicked: picture.zoomOut() }
            Button { text: "+"; onClicked: picture.zoomIn() }
            Button { text: "Fit"; onClicked: picture.zoomToFit() }
            Label {
                readonly property string percent: Math.round(picture.shownZoom * 100) + " %"
                text: picture.zoom === 0 ? "Fit (" + percent + ")" : percent
            }
        }
    }

    QuenlixImage {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        focus: true                      // the zoom keys
        scaleStyle: QuenlixImage.Scale
        center: true
        fillColor: "white"
        source: pictureFile
        saturation: saturation.value
        contrast: contrast.value
        brightness: brightness.value
        gray: gray.checked
        mirrored: mirror.checked
        onSaved: (ok, error) => { if (!ok) console.warn(error) }
    }
}
