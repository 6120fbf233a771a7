# The public headers, relative to src/quenlix/: what is installed under
# include/quenlix/ (programs write #include <quenlix/...>), what the API
# reference documents and what the header tests compile one by one. A header
# not listed here is internal: it is neither installed nor included by a
# listed one.
set(QUENLIX_PUBLIC_HEADERS
  quenlix.h
  Version.h
  animation/AnimatedGraphic.h
  animation/FrameSequence.h
  codecs/GIFBitmap.h
  codecs/HEIFBitmap.h
  codecs/HeifSaveSettings.h
  codecs/JXLBitmap.h
  codecs/PNGBitmap.h
  codecs/TIFFBitmap.h
  codecs/WebPBitmap.h
  control/BitmapOperations.h
  control/PixelBuffer.h
  control/Quenlix.h
  control/QuenlixClass.h
  control/Resize.h
  control/SmoothStretchReference.h
  framework/backend/Backend.h
  framework/backend/DialogTypes.h
  framework/backend/HeadlessBackend.h
  framework/classes/ByteBuffer.h
  framework/classes/Events.h
  framework/classes/Exceptions.h
  framework/classes/FormReader.h
  framework/classes/LibraryRegistration.h
  framework/classes/Object.h
  framework/classes/PixelMemory.h
  framework/classes/Properties.h
  framework/classes/Stream.h
  framework/controls/Application.h
  framework/controls/Buttons.h
  framework/controls/Control.h
  framework/controls/ControlClasses.h
  framework/controls/Dialogs.h
  framework/controls/Form.h
  framework/controls/GraphicControl.h
  framework/controls/Label.h
  framework/controls/Menus.h
  framework/controls/OpenDialog.h
  framework/controls/PaintBox.h
  framework/controls/Panel.h
  framework/controls/SaveDialog.h
  framework/controls/Screen.h
  framework/controls/ScrollBar.h
  framework/controls/WinControl.h
  framework/gdi/DibStride.h
  framework/gdi/GdiTypes.h
  framework/graphics/Bitmap.h
  framework/graphics/BitmapImage.h
  framework/graphics/Brush.h
  framework/graphics/Canvas.h
  framework/graphics/Color.h
  framework/graphics/Font.h
  framework/graphics/Graphic.h
  framework/graphics/GraphicWriter.h
  framework/graphics/GraphicsClasses.h
  framework/graphics/Icon.h
  framework/graphics/Metafile.h
  framework/graphics/Pen.h
  framework/graphics/Picture.h
  framework/graphics/PictureLimits.h
  framework/graphics/PictureMetadata.h
  framework/graphics/PixelFormat.h
  framework/graphics/SaveOptions.h
  framework/graphics/Types.h
  jpeg/EJPEGError.h
  jpeg/JPEGBitmap.h
  jpeg/JpegLimits.h
  jpeg/JpegMessages.h
  jpeg/JpegMetadata.h
  metadata/ExifBlock.h
  metadata/PhotoMetadata.h
  metadata/PhotoSettings.h
  pixelops/Rotation.h
  pixelops/SimdLevel.h
)
# Forms in Qt windows (Quenlix::QtBackend).
set(QUENLIX_QT_BACKEND_HEADERS framework/backend/qt/QtBackend.h)
# QuenlixWidget and the QImage conversions (Quenlix::Widgets).
set(QUENLIX_WIDGETS_HEADERS widgets/QuenlixWidget.h widgets/QImageConvert.h)
# QuenlixImage for QML (Quenlix::Quick).
set(QUENLIX_QUICK_HEADERS quick/QuenlixImage.h)

# quenlix_install_headers(LIST): installs each header of LIST under
# include/quenlix/ in its folder.
function(quenlix_install_headers)
  foreach(header IN LISTS ARGN)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${CMAKE_SOURCE_DIR}/src/quenlix/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quenlix/${folder})
  endforeach()
endfunction()
