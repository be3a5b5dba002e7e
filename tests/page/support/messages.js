// The fixed texts the editor shows, shared by the page tests.
export const ERROR_MESSAGES = {
  folder:
    "このフォルダは読み込めませんでした。\n\n" +
    "権限が制限されているフォルダ、同期フォルダ、開発用フォルダなどは、一覧表示できない場合があります。\n\n" +
    "通常の原稿フォルダを選択してください。",
  save:
    "ファイルを保存できませんでした。\n\n" +
    "保存先のフォルダに書き込み権限がない可能性があります。\n\n" +
    "別の場所に保存するか、通常の原稿フォルダを選択してください。",
  read:
    "ファイルを読み込めませんでした。\n\n" +
    "このファイルを開く権限がないか、ファイルが移動・削除された可能性があります。\n\n" +
    "別のtxtファイルを選択してください。",
  generic:
    "エラーが発生しました。\n\n" +
    "操作を完了できませんでした。\n\n" +
    "何度も発生する場合は、別の原稿フォルダでお試しください。",
};

export const DISCARD_QUESTION =
  "別のtxtファイルを開こうとしています。\n\n現在の変更は保存されていません。\n" +
  "このまま続けると、未保存の内容は失われます。\n\nよろしいですか？";

export const NEW_DOCUMENT_QUESTION =
  "新規原稿を作成します。\n\n現在の本文、選択中のファイル、選択中の原稿フォルダは画面上から解除されます。\n" +
  "保存済みのtxtファイルは削除されません。\n\n新規原稿にしますか？";

export const CLOSE_QUESTION =
  "現在の変更は保存されていません。\nこのまま閉じると、未保存の内容は失われます。\n\nアプリを閉じますか？";

export const overwriteQuestion = (fileName) =>
  `現在のファイルに上書き保存します。\n\n${fileName}\n\nよろしいですか？`;

export const CONFINEMENT_ALERT =
  "選択した原稿フォルダより上の階層へは移動できません。\n\n" +
  "別の場所を開きたい場合は、もう一度「原稿フォルダを選択」してください。";

export const UNSAVED_TITLE = { title: "未保存の変更があります", kind: "warning" };
