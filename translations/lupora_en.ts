<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="fr_FR">
<context>
    <name>CalloutFields</name>
    <message>
        <source>Ces cercles n&apos;existent plus.</source>
        <translation>These circles no longer exist.</translation>
    </message>
    <message>
        <source>Un centre est sur la photo : un nombre entier de 0 à %1.</source>
        <translation>A centre lies on the photo: a whole number from 0 to %1.</translation>
    </message>
    <message>
        <source>Un rayon est un nombre entier de 1 à %1 (le plus grand côté de la photo).</source>
        <translation>A radius is a whole number from 1 to %1 (the photo&apos;s longer side).</translation>
    </message>
    <message>
        <source>Avec ce rayon et le grossissement gardé, l&apos;autre cercle dépasserait %1 pixels.</source>
        <translation>With this radius and the magnification kept, the other circle would exceed %1 pixels.</translation>
    </message>
    <message>
        <source>Le grossissement est un nombre de 1 ou plus, comme 2,5.</source>
        <translation>The magnification is a number of 1 or more, such as 2.5.</translation>
    </message>
    <message>
        <source>Le petit cercle n&apos;a pas de rayon à grossir.</source>
        <translation>The small circle has no radius to magnify.</translation>
    </message>
    <message>
        <source>Avec ce grossissement, le rayon de la loupe dépasserait %1 pixels : au plus × %2.</source>
        <translation>With this magnification the lens&apos;s radius would exceed %1 pixels: at most × %2.</translation>
    </message>
    <message>
        <source>Le rapport largeur sur hauteur est un nombre de 0,01 à 100, comme 1,5.</source>
        <translation>The ratio of width to height is a number from 0.01 to 100, such as 1.5.</translation>
    </message>
</context>
<context>
    <name>CalloutInspector</name>
    <message>
        <source>Cercle</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>Carré</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>Carré arrondi</source>
        <translation>Rounded square</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Lisse</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Pixels nets</source>
        <translation>Crisp pixels</translation>
    </message>
    <message>
        <source>Demi-côté</source>
        <translation>Half side</translation>
    </message>
    <message>
        <source>Demi-largeur</source>
        <translation>Half width</translation>
    </message>
    <message>
        <source>Rayon</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Petit cercle (détail)</source>
        <translation>Small circle (detail)</translation>
    </message>
    <message>
        <source>Grand cercle (loupe)</source>
        <translation>Big circle (lens)</translation>
    </message>
    <message>
        <source>Centre, X</source>
        <translation>Centre, X</translation>
    </message>
    <message>
        <source>Centre, Y</source>
        <translation>Centre, Y</translation>
    </message>
    <message>
        <source>Grossissement ×</source>
        <translation>Magnification ×</translation>
    </message>
    <message>
        <source>Largeur / hauteur</source>
        <translation>Width / height</translation>
    </message>
    <message>
        <source>Forme</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>Échantillonnage</source>
        <translation>Sampling</translation>
    </message>
    <message>
        <source>Garder le grossissement</source>
        <translation>Keep the magnification</translation>
    </message>
    <message>
        <source>Agrandir l&apos;un des deux cercles agrandit l&apos;autre d&apos;autant.</source>
        <translation>Resizing either circle resizes the other in proportion.</translation>
    </message>
    <message>
        <source>Le détail dépasse le bord de la photo : la loupe y montre les pixels du bord.</source>
        <translation>The detail reaches past the photo&apos;s edge: the lens shows the edge pixels there.</translation>
    </message>
    <message>
        <source>Selon les options</source>
        <translation>As the options say</translation>
    </message>
    <message>
        <source>Style de la loupe</source>
        <translation>Callout style</translation>
    </message>
    <message>
        <source>Aucune</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Numéro</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Lettre</source>
        <translation>Letter</translation>
    </message>
    <message>
        <source>Texte</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Automatique</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>En haut à gauche</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>En haut à droite</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>En bas à gauche</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>En bas à droite</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>Étiquette</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Une ligne de 40 caractères au plus, appliquée avec Entrée.</source>
        <translation>One line of at most 40 characters, applied with Enter.</translation>
    </message>
    <message>
        <source>Coin</source>
        <translation>Corner</translation>
    </message>
    <message>
        <source>Aussi au détail</source>
        <translation>At the detail too</translation>
    </message>
</context>
<context>
    <name>CalloutStyles</name>
    <message>
        <source>ligne %1 : forme inconnue &quot;%2&quot; (circle, square, rounded ou rect).</source>
        <translation>line %1: unknown shape &quot;%2&quot; (circle, square, rounded or rect).</translation>
    </message>
    <message>
        <source>ligne %1 : rapport &quot;%2&quot; incorrect (un nombre de %3 à %4 pour un rectangle, 1 pour les autres formes).</source>
        <translation>line %1: bad ratio &quot;%2&quot; (a number from %3 to %4 for a rectangle, 1 for the other shapes).</translation>
    </message>
    <message>
        <source>ligne %1 : échantillonnage inconnu &quot;%2&quot; (design, smooth ou nearest).</source>
        <translation>line %1: unknown sampling &quot;%2&quot; (design, smooth or nearest).</translation>
    </message>
    <message>
        <source>le fichier dépasse %1 octets.</source>
        <translation>the file is larger than %1 bytes.</translation>
    </message>
    <message>
        <source>Les formes des loupes (&quot;loupes.txt&quot;) ont été ignorées, toutes sont lues comme des cercles : %1</source>
        <translation>The shapes of the lenses (&quot;loupes.txt&quot;) were ignored, all are read as circles: %1</translation>
    </message>
    <message>
        <source>carré</source>
        <translation>square</translation>
    </message>
    <message>
        <source>carré arrondi</source>
        <translation>rounded square</translation>
    </message>
    <message>
        <source>rectangle</source>
        <translation>rectangle</translation>
    </message>
    <message>
        <source>cercle</source>
        <translation>circle</translation>
    </message>
    <message>
        <source>lissé</source>
        <translation>smooth</translation>
    </message>
    <message>
        <source>pixels nets</source>
        <translation>sharp pixels</translation>
    </message>
    <message>
        <source>selon le rendu</source>
        <translation>as the rendering</translation>
    </message>
    <message>
        <source>le texte n&apos;est pas de l&apos;UTF-8 valide.</source>
        <translation>the text is not valid UTF-8.</translation>
    </message>
    <message>
        <source>la première ligne n&apos;est pas &quot;%1&quot;.</source>
        <translation>the first line is not &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>%1 ligne(s) de loupes pour %2 paire(s) dans &quot;cercles.txt&quot;.</source>
        <translation>%1 lens line(s) for %2 pair(s) in &quot;cercles.txt&quot;.</translation>
    </message>
    <message>
        <source>le fichier ne peut pas être ouvert.</source>
        <translation>the file cannot be opened.</translation>
    </message>
    <message>
        <source>forme</source>
        <translation>shape</translation>
    </message>
    <message>
        <source>rapport</source>
        <translation>ratio</translation>
    </message>
    <message>
        <source>échantillonnage</source>
        <translation>sampling</translation>
    </message>
    <message>
        <source>ligne %1 : %2 champ(s) au lieu de %3 (%4).</source>
        <translation>line %1: %2 field(s) instead of %3 (%4).</translation>
    </message>
    <message>
        <source>ligne %1 : couleur inconnue &quot;%2&quot; (un nom comme clRed, #RRVVBB, ou -).</source>
        <translation>line %1: unknown colour &quot;%2&quot; (a name such as clRed, #RRGGBB, or -).</translation>
    </message>
    <message>
        <source>ligne %1 : largeur du trait &quot;%2&quot; incorrecte (0 pour celle du travail, sinon de %3 à %4).</source>
        <translation>line %1: bad pen width &quot;%2&quot; (0 for the work&apos;s, otherwise from %3 to %4).</translation>
    </message>
    <message>
        <source>ligne %1 : tracé inconnu &quot;%2&quot; (solid, dashed ou dotted).</source>
        <translation>line %1: unknown dash pattern &quot;%2&quot; (solid, dashed or dotted).</translation>
    </message>
    <message>
        <source>ligne %1 : ombre &quot;%2&quot; incorrecte (shadow ou -).</source>
        <translation>line %1: bad shadow &quot;%2&quot; (shadow or -).</translation>
    </message>
    <message>
        <source>couleur</source>
        <translation>colour</translation>
    </message>
    <message>
        <source>trait</source>
        <translation>pen</translation>
    </message>
    <message>
        <source>tracé</source>
        <translation>dash</translation>
    </message>
    <message>
        <source>halo</source>
        <translation>halo</translation>
    </message>
    <message>
        <source>ombre</source>
        <translation>shadow</translation>
    </message>
    <message>
        <source>ligne %1 : valeur incorrecte &quot;%2&quot;.</source>
        <translation>line %1: bad value &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>ligne %1 : choix inconnu &quot;%2&quot;.</source>
        <translation>line %1: unknown choice &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>ligne %1 : étiquette &quot;%2&quot; incorrecte (none, ou number, letter ou text suivi de la place, de 0 ou 1 pour le détail et du texte).</source>
        <translation>line %1: wrong label &quot;%2&quot; (none, or number, letter or text followed by the place, 0 or 1 for the detail, and the text).</translation>
    </message>
    <message>
        <source>étiquette</source>
        <translation>label</translation>
    </message>
    <message>
        <source>Le texte de l&apos;étiquette est vide.</source>
        <translation>The label&apos;s text is empty.</translation>
    </message>
    <message>
        <source>Le texte de l&apos;étiquette a %1 caractères : une étiquette en tient %2 au plus, sur une ligne.</source>
        <translation>The label&apos;s text has %1 characters: a label holds at most %2, on one line.</translation>
    </message>
    <message>
        <source>Le texte de l&apos;étiquette tient sur une ligne, sans saut de ligne ni caractère de contrôle.</source>
        <translation>The label&apos;s text fits on one line, with no line break nor control character.</translation>
    </message>
</context>
<context>
    <name>ErrorTexts</name>
    <message>
        <source>Index de liste hors limites (%1)</source>
        <translation>List index out of bounds (%1)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; n&apos;est pas une valeur entière correcte</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <source>Impossible de créer le fichier &quot;%1&quot;. %2</source>
        <translation>Cannot create file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Impossible d&apos;ouvrir le fichier &quot;%1&quot;. %2</source>
        <translation>Cannot open file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Erreur de lecture du flux</source>
        <translation>Stream read error</translation>
    </message>
    <message>
        <source>Erreur d&apos;écriture du flux</source>
        <translation>Stream write error</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire dans le fichier &quot;%1&quot;. %2</source>
        <translation>Cannot write to file &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Erreur de lecture du fichier zip</source>
        <translation>Error reading zip file</translation>
    </message>
    <message>
        <source>Signature de l&apos;en-tête central Zip non valide</source>
        <translation>Invalid Zip central header signature</translation>
    </message>
    <message>
        <source>Image de bitmap non valide</source>
        <translation>Bitmap image is not valid</translation>
    </message>
    <message>
        <source>Mémoire insuffisante</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>Image trop grande (%1 × %2 pixels)</source>
        <translation>Picture too large (%1 × %2 pixels)</translation>
    </message>
    <message>
        <source>Le fichier &quot;%1&quot; est trop grand (%2 octets au plus).</source>
        <translation>The file &quot;%1&quot; is too large (%2 bytes at most).</translation>
    </message>
    <message>
        <source>Impossible de supprimer le dossier &quot;%1&quot;.</source>
        <translation>Cannot delete the folder &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Nom d&apos;entrée refusé dans l&apos;archive : &quot;%1&quot; (chemin absolu, &quot;..&quot; ou trop long).</source>
        <translation>Entry name refused in the archive: &quot;%1&quot; (absolute path, &quot;..&quot; or too long).</translation>
    </message>
    <message>
        <source>Lien symbolique refusé dans l&apos;archive : &quot;%1&quot;.</source>
        <translation>Symbolic link refused in the archive: &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Entrée en double dans l&apos;archive : &quot;%1&quot;.</source>
        <translation>Duplicate entry in the archive: &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>L&apos;entrée &quot;%1&quot; de l&apos;archive est plus grande qu&apos;annoncé.</source>
        <translation>The archive entry &quot;%1&quot; is larger than declared.</translation>
    </message>
    <message>
        <source>L&apos;archive décompressée dépasse %1 octets (place disponible).</source>
        <translation>The unpacked archive exceeds %1 bytes (the space available).</translation>
    </message>
    <message>
        <source>L&apos;archive contient trop d&apos;entrées (%1 au plus).</source>
        <translation>The archive has too many entries (%1 at most).</translation>
    </message>
    <message>
        <source>Erreur de CRC dans l&apos;entrée &quot;%1&quot; de l&apos;archive.</source>
        <translation>CRC error in the archive entry &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>L&apos;entrée &quot;%1&quot; de l&apos;archive est illisible (données compressées endommagées, chiffrées ou méthode inconnue).</source>
        <translation>The archive entry &quot;%1&quot; cannot be read (damaged or encrypted data, or an unknown compression method).</translation>
    </message>
    <message>
        <source>Trop de lignes dans &quot;cercles.txt&quot; (%1 au plus).</source>
        <translation>Too many lines in &quot;cercles.txt&quot; (%1 at most).</translation>
    </message>
    <message>
        <source>Cause inconnue.</source>
        <translation>Unknown cause.</translation>
    </message>
    <message>
        <source>Le fichier spécifié est introuvable.</source>
        <translation>The system cannot find the file specified.</translation>
    </message>
    <message>
        <source>Le chemin d&apos;accès spécifié est introuvable.</source>
        <translation>The system cannot find the path specified.</translation>
    </message>
    <message>
        <source>Accès refusé.</source>
        <translation>Access is denied.</translation>
    </message>
    <message>
        <source>Il n&apos;y a pas assez d&apos;espace sur le disque.</source>
        <translation>There is not enough space on the disk.</translation>
    </message>
    <message>
        <source>Le fichier est trop volumineux.</source>
        <translation>The file is too large.</translation>
    </message>
    <message>
        <source>Le support est protégé en écriture.</source>
        <translation>The media is write protected.</translation>
    </message>
    <message>
        <source>Le fichier existe.</source>
        <translation>The file exists.</translation>
    </message>
    <message>
        <source>Le chemin désigne un dossier.</source>
        <translation>The path names a folder.</translation>
    </message>
    <message>
        <source>Le nom de fichier est trop long.</source>
        <translation>The file name is too long.</translation>
    </message>
    <message>
        <source>Le chemin passe par un lien symbolique.</source>
        <translation>The path goes through a symbolic link.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante.</source>
        <translation>Not enough memory.</translation>
    </message>
    <message>
        <source>Ce fichier n&apos;est pas une image que Lupora sait lire (JPEG, PNG, TIFF, WebP, BMP, HEIC, HEIF ou AVIF).</source>
        <translation>This file is not a picture Lupora can read (JPEG, PNG, TIFF, WebP, BMP, HEIC, HEIF or AVIF).</translation>
    </message>
    <message>
        <source>Ce fichier %1 est endommagé ou incomplet : Lupora ne peut pas le lire.</source>
        <translation>This %1 file is damaged or incomplete: Lupora cannot read it.</translation>
    </message>
</context>
<context>
    <name>Labels</name>
    <message>
        <source>La police des étiquettes est introuvable (%1) : installez le paquet fonts-dejavu-core.</source>
        <translation>The labels&apos; typeface cannot be found (%1): install the fonts-dejavu-core package.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Lupora — par l&apos;équipe Lupora</source>
        <translation>Lupora — by the Lupora team</translation>
    </message>
    <message>
        <source>Ouvrir une image</source>
        <translation>Open a picture</translation>
    </message>
    <message>
        <source>Zoom : </source>
        <translation>Zoom: </translation>
    </message>
    <message>
        <source>Couleur des contours des cercles</source>
        <translation>Circle outline colour</translation>
    </message>
    <message>
        <source>Epaisseur des cercles et des traits</source>
        <translation>Thickness of circles and lines</translation>
    </message>
    <message>
        <source>Etape :</source>
        <translation>Step:</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Ajouter des cercles</source>
        <translation>Add circles</translation>
    </message>
    <message>
        <source>Supprimer des cercles</source>
        <translation>Delete circles</translation>
    </message>
    <message>
        <source>Préciser l&apos;image du grand cercle</source>
        <translation>Choose the big circle&apos;s picture</translation>
    </message>
    <message>
        <source>Déplacer ou agrandir les cercles</source>
        <translation>Move or resize circles</translation>
    </message>
    <message>
        <source>Enregistrer l&apos;image finale</source>
        <translation>Save the final picture</translation>
    </message>
    <message>
        <source>Exporter un fichier modifiable</source>
        <translation>Export an editable file</translation>
    </message>
    <message>
        <source>Importer un fichier modifiable</source>
        <translation>Import an editable file</translation>
    </message>
    <message>
        <source>Options de l&apos;image...</source>
        <translation>Picture options...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Options de l&apos;image</source>
        <translation>Picture options</translation>
    </message>
    <message>
        <source>Rétablir</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Image et cercles</source>
        <translation>Picture and circles</translation>
    </message>
    <message>
        <source>%1 (Ctrl+Z)</source>
        <translation>%1 (Ctrl+Z)</translation>
    </message>
    <message>
        <source>%1 (Ctrl+Maj+Z)</source>
        <translation>%1 (Ctrl+Shift+Z)</translation>
    </message>
    <message>
        <source>Sous 100 % de zoom, les traits paraissent plus épais dans la vue que sur l&apos;image enregistrée : « Épaisseur à l&apos;échelle du zoom », dans « Options de l&apos;image... », les montre à l&apos;échelle.</source>
        <translation>Below 100 % zoom, lines look thicker in the view than in the saved picture: &quot;Thickness follows the zoom&quot;, in &quot;Picture options...&quot;, shows them to scale.</translation>
    </message>
    <message>
        <source>Épaisseur des cercles et des traits de l&apos;image enregistrée, en pixels de la photo. La vue les dessine en pixels de l&apos;écran : sous 100 % de zoom, ils y paraissent plus épais que sur l&apos;image enregistrée, à moins de cocher « Épaisseur à l&apos;échelle du zoom » dans « Options de l&apos;image... ».</source>
        <translation>Width of the circles and lines of the saved picture, in the photo&apos;s pixels. The view draws them in screen pixels: below 100 % zoom they look thicker there than in the saved picture, unless &quot;Thickness follows the zoom&quot; is ticked in &quot;Picture options...&quot;.</translation>
    </message>
    <message>
        <source>Fichiers récents</source>
        <translation>Recent files</translation>
    </message>
    <message>
        <source>Fichiers récents (%1)</source>
        <translation>Recent files (%1)</translation>
    </message>
    <message>
        <source>Afficher toutes les commandes</source>
        <translation>Show all the commands</translation>
    </message>
    <message>
        <source>Replier les commandes</source>
        <translation>Fold the commands</translation>
    </message>
    <message>
        <source>Zoom en pour cent</source>
        <translation>Zoom in percent</translation>
    </message>
    <message>
        <source>Ajuster à la fenêtre (Ctrl+9)</source>
        <translation>Fit to window (Ctrl+9)</translation>
    </message>
    <message>
        <source>Taille réelle (Ctrl+0)</source>
        <translation>Actual size (Ctrl+0)</translation>
    </message>
    <message>
        <source>Zoom de 5 à 1600 % : Ctrl+plus et Ctrl+moins, Ctrl+molette, Ctrl+9 pour ajuster à la fenêtre, Ctrl+0 pour la taille réelle</source>
        <translation>Zoom from 5 to 1600 %: Ctrl+plus and Ctrl+minus, Ctrl+wheel, Ctrl+9 to fit to the window, Ctrl+0 for actual size</translation>
    </message>
    <message>
        <source>Le zoom va de 5 à 1600 %, en nombre entier.</source>
        <translation>The zoom goes from 5 to 1600 %, as a whole number.</translation>
    </message>
    <message>
        <source>Appliquer à d&apos;autres photos...</source>
        <translation>Apply to other photos...</translation>
    </message>
    <message>
        <source>Planche de comparaison...</source>
        <translation>Comparison sheet...</translation>
    </message>
    <message>
        <source>Loupes en fichiers...</source>
        <translation>Lenses as files...</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>… et 1 autre ligne incorrecte dans &quot;cercles.txt&quot;.</source>
        <translation>… and 1 more bad line in &quot;cercles.txt&quot;.</translation>
    </message>
    <message>
        <source>… et %1 autres lignes incorrectes dans &quot;cercles.txt&quot;.</source>
        <translation>… and %1 more bad lines in &quot;cercles.txt&quot;.</translation>
    </message>
    <message>
        <source>Erreur inattendue</source>
        <translation>Unexpected error</translation>
    </message>
    <message>
        <source>Erreur à l&apos;import :</source>
        <translation>Import error:</translation>
    </message>
    <message>
        <source>Exporté !</source>
        <translation>Exported.</translation>
    </message>
    <message>
        <source>Erreur à l&apos;export !</source>
        <translation>Export failed!</translation>
    </message>
    <message>
        <source>Importé !</source>
        <translation>Imported.</translation>
    </message>
    <message>
        <source>Erreur à l&apos;import !</source>
        <translation>Import failed!</translation>
    </message>
    <message>
        <source>Enregistré !</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>Erreur ! Pas d&apos;image à enregistrer !</source>
        <translation>Error: there is no picture to save.</translation>
    </message>
    <message>
        <source>Erreur ! Pas d&apos;image à assigner !</source>
        <translation>Error: there is no picture to assign.</translation>
    </message>
    <message>
        <source>Supprimer ces cercles ?</source>
        <translation>Delete these circles?</translation>
    </message>
    <message>
        <source>Le travail n&apos;a pas été exporté. Exporter avant de quitter ?</source>
        <translation>The work has not been exported. Export it before quitting?</translation>
    </message>
    <message>
        <source>Exporter</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Quitter sans exporter</source>
        <translation>Quit without exporting</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Le fichier &quot;%1&quot; existe déjà.</source>
        <translation>The file &quot;%1&quot; already exists.</translation>
    </message>
    <message>
        <source>Voulez-vous le remplacer ?</source>
        <translation>Do you want to replace it?</translation>
    </message>
    <message>
        <source>Annuler</source>
        <comment>undo</comment>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Annuler : %1</source>
        <translation>Undo %1</translation>
    </message>
    <message>
        <source>Rétablir</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Rétablir : %1</source>
        <translation>Redo %1</translation>
    </message>
    <message>
        <source>ajout de cercles</source>
        <translation>adding circles</translation>
    </message>
    <message>
        <source>suppression de cercles</source>
        <translation>deleting circles</translation>
    </message>
    <message>
        <source>image du grand cercle</source>
        <translation>big circle picture</translation>
    </message>
    <message>
        <source>ouverture d&apos;une image</source>
        <translation>opening a picture</translation>
    </message>
    <message>
        <source>import</source>
        <translation>import</translation>
    </message>
    <message>
        <source>couleur</source>
        <translation>colour</translation>
    </message>
    <message>
        <source>épaisseur</source>
        <translation>thickness</translation>
    </message>
    <message>
        <source>déplacement du petit cercle</source>
        <translation>moving the small circle</translation>
    </message>
    <message>
        <source>déplacement du grand cercle</source>
        <translation>moving the big circle</translation>
    </message>
    <message>
        <source>rayon du petit cercle</source>
        <translation>resizing the small circle</translation>
    </message>
    <message>
        <source>rayon du grand cercle</source>
        <translation>resizing the big circle</translation>
    </message>
    <message>
        <source>déplacement des cercles</source>
        <translation>moving the circles</translation>
    </message>
    <message>
        <source>Reprendre le travail interrompu ?</source>
        <translation>Resume the interrupted work?</translation>
    </message>
    <message>
        <source>Oui</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Non</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Plus tard</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>reprise du travail</source>
        <translation>resuming the work</translation>
    </message>
    <message>
        <source>Le travail interrompu n&apos;a pas pu être repris :</source>
        <translation>The interrupted work could not be resumed:</translation>
    </message>
    <message>
        <source>La copie de secours du travail n&apos;a pas pu être écrite :</source>
        <translation>The recovery copy of the work could not be written:</translation>
    </message>
    <message>
        <source>Ouverture de l&apos;image...</source>
        <translation>Opening the picture...</translation>
    </message>
    <message>
        <source>Enregistrement de l&apos;image finale...</source>
        <translation>Saving the final picture...</translation>
    </message>
    <message>
        <source>Exportation du fichier modifiable...</source>
        <translation>Exporting the editable file...</translation>
    </message>
    <message>
        <source>Importation du fichier modifiable...</source>
        <translation>Importing the editable file...</translation>
    </message>
    <message>
        <source>Arrêt en cours...</source>
        <translation>Stopping...</translation>
    </message>
    <message>
        <source>saisie des cercles</source>
        <translation>typing of circles</translation>
    </message>
    <message>
        <source>changement de forme</source>
        <translation>change of shape</translation>
    </message>
    <message>
        <source>changement d&apos;échantillonnage</source>
        <translation>change of sampling</translation>
    </message>
    <message>
        <source>Le travail modifiable gardé dans cette image n&apos;a pas pu être lu : l&apos;image est ouverte comme une photo.</source>
        <translation>The editable work kept in this picture could not be read: the picture is opened as a photo.</translation>
    </message>
    <message>
        <source>Erreur ! Pas d&apos;image à copier !</source>
        <translation>Error: there is no picture to copy.</translation>
    </message>
    <message>
        <source>Copie de l&apos;image finale...</source>
        <translation>Copying the final picture...</translation>
    </message>
    <message>
        <source>Collage de l&apos;image...</source>
        <translation>Pasting the picture...</translation>
    </message>
    <message>
        <source>L&apos;image finale est trop grande pour le presse-papiers : %1 × %2 pixels, au plus %3 millions de pixels. Enregistrez-la plutôt avec « Enregistrer l&apos;image finale ».</source>
        <translation>The final picture is too large for the clipboard: %1 × %2 pixels, at most %3 million pixels. Save it with &quot;Save the final picture&quot; instead.</translation>
    </message>
    <message>
        <source>Rien à coller : le presse-papiers ne contient ni image, ni photo ou fichier modifiable (.lup) copié depuis le gestionnaire de fichiers.</source>
        <translation>Nothing to paste: the clipboard holds no picture, and no photo or editable file (.lup) copied in the file manager.</translation>
    </message>
    <message>
        <source>Le presse-papiers contient %1 fichiers : copiez-en un seul pour le coller.</source>
        <translation>The clipboard holds %1 files: copy only one to paste it.</translation>
    </message>
    <message>
        <source>Coller remplace le travail en cours et ses loupes (Ctrl+Z revient en arrière). Continuer ?</source>
        <translation>Pasting replaces the current work and its callouts (Ctrl+Z goes back). Go on?</translation>
    </message>
    <message>
        <source>collage d&apos;une image</source>
        <translation>paste of a picture</translation>
    </message>
    <message>
        <source>Copié pour LaTeX ! Le fragment TikZ inclut la photo « %1 » : placez-la dans le dossier du document, qui charge \usepackage{tikz}.</source>
        <translation>Copied for LaTeX! The TikZ snippet includes the photo “%1”: put it in the document&apos;s folder, which loads \usepackage{tikz}.</translation>
    </message>
    <message>
        <source>Le travail n&apos;a pas été exporté. Exporter avant de le remplacer ?</source>
        <translation>The work has not been exported. Export it before it is replaced?</translation>
    </message>
    <message>
        <source>Continuer sans exporter</source>
        <translation>Go on without exporting</translation>
    </message>
    <message>
        <source>Le fichier des réglages « %1 » est abîmé : tous les réglages reprennent leur valeur par défaut.</source>
        <translation>The settings file “%1” is damaged: every setting is back at its default.</translation>
    </message>
    <message>
        <source>changement de style de la loupe</source>
        <translation>change of the callout&apos;s style</translation>
    </message>
    <message>
        <source>changement de pénombre</source>
        <translation>change of the spotlight</translation>
    </message>
    <message>
        <source>application d&apos;un préréglage</source>
        <translation>application of a preset</translation>
    </message>
    <message>
        <source>changement d&apos;étiquette</source>
        <translation>label change</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Options de l&apos;image</source>
        <translation>Picture options</translation>
    </message>
    <message>
        <source>Lissage</source>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>Trait entre les cercles</source>
        <translation>A line between the circles</translation>
    </message>
    <message>
        <source>Tangentes extérieures</source>
        <translation>Outer tangents</translation>
    </message>
    <message>
        <source>Épaisseur à l&apos;échelle du zoom</source>
        <translation>Thickness follows the zoom</translation>
    </message>
    <message>
        <source>Garder les métadonnées de la photo</source>
        <translation>Keep the photo&apos;s metadata</translation>
    </message>
    <message>
        <source>Retirer la position GPS</source>
        <translation>Remove the GPS location</translation>
    </message>
    <message>
        <source>Retirer les métadonnées</source>
        <translation>Remove all metadata</translation>
    </message>
    <message>
        <source>Langue</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Raccord des cercles :</source>
        <translation>Circles joined by:</translation>
    </message>
    <message>
        <source>Qualité JPEG et WebP :</source>
        <translation>JPEG and WebP quality:</translation>
    </message>
    <message>
        <source>Métadonnées :</source>
        <translation>Metadata:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Garder le travail modifiable dans les images PNG</source>
        <translation>Keep the editable work in PNG pictures</translation>
    </message>
</context>
<context>
    <name>PictureDialog</name>
    <message>
        <source>Précision de l&apos;image du grand cercle</source>
        <translation>Big circle picture</translation>
    </message>
    <message>
        <source>Image du grand cercle :</source>
        <translation>Big circle picture:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Parcourir...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>Utiliser cette image à la place du zoom du petit cercle</source>
        <translation>Use this picture instead of the small circle magnified</translation>
    </message>
</context>
<context>
    <name>Pictures</name>
    <message>
        <source>Le fichier « %1 » est introuvable.</source>
        <translation>The file “%1” cannot be found.</translation>
    </message>
    <message>
        <source>« %1 » n&apos;est pas un fichier.</source>
        <translation>“%1” is not a file.</translation>
    </message>
    <message>
        <source>Impossible de créer le fichier « %1 ».</source>
        <translation>Cannot create the file “%1”.</translation>
    </message>
    <message>
        <source>Impossible d&apos;enregistrer le fichier « %1 ».</source>
        <translation>Cannot save the file “%1”.</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire l&apos;image au format %1.</source>
        <translation>Cannot write the picture in %1 format.</translation>
    </message>
    <message>
        <source>L&apos;image est trop grande pour le format WebP : %1 × %2 pixels, au plus %3 de côté.</source>
        <translation>The picture is too large for the WebP format: %1 × %2 pixels, at most %3 on a side.</translation>
    </message>
    <message>
        <source>Erreur d&apos;écriture du fichier %1 : disque plein ou support inaccessible ?</source>
        <translation>Error writing the %1 file: is the disk full or the media unreachable?</translation>
    </message>
    <message>
        <source>Erreur JPEG #%1</source>
        <translation>JPEG error #%1</translation>
    </message>
    <message>
        <source>Impossible de lire le fichier « %1 ».</source>
        <translation>Cannot read the file “%1”.</translation>
    </message>
    <message>
        <source>Fichier JPEG refusé : plus de %1 passes de décodage.</source>
        <translation>JPEG file refused: more than %1 decoding scans.</translation>
    </message>
    <message>
        <source>Erreur JPEG : lecture interrompue.</source>
        <translation>JPEG error: reading was interrupted.</translation>
    </message>
    <message>
        <source>Erreur d&apos;écriture du fichier JPEG : disque plein ou support inaccessible ?</source>
        <translation>Error writing the JPEG file: is the disk full or the media unreachable?</translation>
    </message>
    <message>
        <source>L&apos;image est trop grande pour le format JPEG : %1 × %2 pixels, au plus %3 de côté.</source>
        <translation>The picture is too large for the JPEG format: %1 × %2 pixels, at most %3 on a side.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour écrire l&apos;image.</source>
        <translation>Not enough memory to write the picture.</translation>
    </message>
    <message>
        <source>L&apos;image est vide (%1 × %2 pixels).</source>
        <translation>The picture is empty (%1 × %2 pixels).</translation>
    </message>
    <message>
        <source>L&apos;image est trop grande : %1 × %2 pixels, au-delà de la limite de %3 millions de pixels.</source>
        <translation>The picture is too large: %1 × %2 pixels, beyond the limit of %3 million pixels.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour une image de %1 × %2 pixels.</source>
        <translation>Not enough memory for a picture of %1 × %2 pixels.</translation>
    </message>
    <message>
        <source>La qualité d&apos;enregistrement va de 1 à 100 : %1.</source>
        <translation>The save quality must be from 1 to 100: %1.</translation>
    </message>
    <message>
        <source>Impossible d&apos;ajouter les métadonnées à l&apos;image.</source>
        <translation>Cannot add the metadata to the picture.</translation>
    </message>
    <message>
        <source>Image JPEG|*.jpg|Image JPEG|*.jpeg|Toutes les images|*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.webp;*.bmp;*.heic;*.heif;*.avif|Image PNG|*.png|Image TIFF|*.tif;*.tiff|Image WebP|*.webp|Image BMP|*.bmp|Image HEIC|*.heic|Image HEIF|*.heif|Image AVIF|*.avif</source>
        <translation>JPEG image|*.jpg|JPEG image|*.jpeg|All images|*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.webp;*.bmp;*.heic;*.heif;*.avif|PNG image|*.png|TIFF image|*.tif;*.tiff|WebP image|*.webp|BMP image|*.bmp|HEIC image|*.heic|HEIF image|*.heif|AVIF image|*.avif</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour une image de %1 × %2 pixels : elle demande %3, et %4 sont disponibles.</source>
        <translation>Not enough memory for a %1 × %2 pixel image: it needs %3, and %4 are available.</translation>
    </message>
    <message>
        <source>%1 Mio</source>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <source>%1 Gio</source>
        <translation>%1 GiB</translation>
    </message>
    <message>
        <source>L&apos;image est trop grande : %1 × %2 pixels, au-delà de la limite de %3 pixels de côté.</source>
        <translation>The image is too large: %1 × %2 pixels, beyond the limit of %3 pixels a side.</translation>
    </message>
    <message>
        <source>L&apos;image est trop grande pour le décodeur %1 : %2 × %3 pixels, au-delà de 2 Gio de pixels décodés.</source>
        <translation>The image is too large for the %1 decoder: %2 × %3 pixels, beyond 2 GiB of decoded pixels.</translation>
    </message>
    <message>
        <source>Image JPEG|*.jpg|Image PNG|*.png|Image WebP|*.webp|Image WebP sans perte|*.webp|Image TIFF|*.tif|Document SVG|*.svg|Document PDF|*.pdf</source>
        <translation>JPEG image|*.jpg|PNG image|*.png|WebP image|*.webp|Lossless WebP image|*.webp|TIFF image|*.tif|SVG document|*.svg|PDF document|*.pdf</translation>
    </message>
    <message>
        <source>Il n&apos;y a pas d&apos;image à enregistrer.</source>
        <translation>There is no picture to save.</translation>
    </message>
    <message>
        <source>Erreur d&apos;écriture du document : disque plein ou support inaccessible ?</source>
        <translation>Error writing the document: disk full or medium unavailable?</translation>
    </message>
    <message>
        <source>Le fragment %1 désigne la photo par son fichier, qui manque ou a changé depuis son ouverture : ouvrez la photo elle-même avec « Ouvrir une image ».</source>
        <translation>The %1 snippet names the photo by its file, which is missing or has changed since it was opened: open the photo itself with “Open a picture”.</translation>
    </message>
    <message>
        <source>Le fragment %1 ne montre pas l&apos;image propre d&apos;une loupe (paire %2) : enregistrez plutôt l&apos;image finale en PDF ou en SVG.</source>
        <translation>The %1 snippet does not show a lens&apos;s own picture (pair %2): save the final picture as PDF or SVG instead.</translation>
    </message>
    <message>
        <source>%1 ne lit pas les images %2 : enregistrez la photo en JPEG ou en PNG, puis ouvrez-la.</source>
        <translation>%1 does not read %2 pictures: save the photo as JPEG or PNG, then open it.</translation>
    </message>
    <message>
        <source>%1 ne tourne pas la photo selon son orientation : enregistrez-la redressée, puis ouvrez-la.</source>
        <translation>%1 does not turn the photo by its orientation: save it upright, then open it.</translation>
    </message>
    <message>
        <source>LaTeX ne lit pas le nom « %1 » : renommez la photo avec des lettres sans accent, des chiffres, « - », « _ » et « . » seulement (ni espace, ni #, ni %), puis ouvrez-la.</source>
        <translation>LaTeX cannot read the name “%1”: rename the photo with unaccented letters, digits, “-”, “_” and “.” only (no space, #, or %), then open it.</translation>
    </message>
    <message>
        <source>La photo « %1 » est incomplète : le fichier s&apos;arrête avant la fin de l&apos;image. %2 ligne(s) sur %3 manquent ou sont abîmées, à partir de la ligne %4.</source>
        <translation>The photo “%1” is incomplete: the file stops before the end of the image. %2 row(s) out of %3 are missing or damaged, from row %4 on.</translation>
    </message>
    <message>
        <source>La photo « %1 » est abîmée : des données du fichier JPEG sont corrompues. %2 ligne(s) sur %3 peuvent être abîmées, à partir de la ligne %4.</source>
        <translation>The photo “%1” is damaged: some of the JPEG file&apos;s data is corrupt. %2 row(s) out of %3 may be damaged, from row %4 on.</translation>
    </message>
    <message>
        <source>Le fragment %1 ne montre pas les étiquettes des loupes (paire %2) : enregistrez plutôt l&apos;image finale en PDF ou en SVG.</source>
        <translation>The %1 snippet does not show the callouts&apos; labels (pair %2): save the final picture as PDF or SVG instead.</translation>
    </message>
    <message>
        <source>Impossible de lire les fichiers %1 : la bibliothèque libheif n&apos;a pu être chargée.</source>
        <translation>Cannot read %1 files: the libheif library could not be loaded.</translation>
    </message>
</context>
<context>
    <name>PngWork</name>
    <message>
        <source>Le travail modifiable contenu dans l&apos;image est endommagé (erreur de CRC dans un bloc « loUP »).</source>
        <translation>The editable work inside the picture is damaged (CRC error in a &quot;loUP&quot; chunk).</translation>
    </message>
    <message>
        <source>Le travail modifiable contenu dans l&apos;image est incomplet : le fichier PNG est tronqué ou endommagé.</source>
        <translation>The editable work inside the picture is incomplete: the PNG file is cut short or damaged.</translation>
    </message>
    <message>
        <source>Le travail modifiable contenu dans l&apos;image dépasse %1 octets (place disponible).</source>
        <translation>The editable work inside the picture is larger than %1 bytes (the space available).</translation>
    </message>
    <message>
        <source>L&apos;image « %1 » ne contient pas de travail modifiable.</source>
        <translation>The picture &quot;%1&quot; holds no editable work.</translation>
    </message>
</context>
<context>
    <name>PresetCommands</name>
    <message>
        <source>Enregistrer le préréglage</source>
        <translation>Save the preset</translation>
    </message>
    <message>
        <source>Nom du préréglage (le style de la loupe choisie et la pénombre) :</source>
        <translation>Name of the preset (the selected callout&apos;s style and the spotlight):</translation>
    </message>
    <message>
        <source>« %1 » est un préréglage du programme : choisissez un autre nom.</source>
        <translation>“%1” is one of the program&apos;s presets: choose another name.</translation>
    </message>
    <message>
        <source>Supprimer le préréglage « %1 » ? Les loupes qui l&apos;ont reçu gardent leur style.</source>
        <translation>Delete the preset “%1”? The callouts that took it keep their style.</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>Enregistrer sous</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>Ouvrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Rechercher dans :</source>
        <translation>Look in:</translation>
    </message>
    <message>
        <source>Nom du fichier :</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>Type :</source>
        <translation>Files of type:</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Confirmer</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Couleur de la loupe</source>
        <translation>Colour of the callout</translation>
    </message>
</context>
<context>
    <name>RecentFiles</name>
    <message>
        <source>%1 — introuvable : %2</source>
        <translation>%1 — not found: %2</translation>
    </message>
    <message>
        <source>Aucun fichier récent</source>
        <translation>No recent files</translation>
    </message>
    <message>
        <source>Vider la liste</source>
        <translation>Clear the list</translation>
    </message>
</context>
<context>
    <name>Recovery</name>
    <message>
        <source>La copie de secours &quot;%1&quot; ne contient aucun état complet.</source>
        <translation>The recovery copy &quot;%1&quot; holds no complete state.</translation>
    </message>
    <message>
        <source>La copie de secours &quot;%1&quot; est endommagée : son état courant est mal désigné.</source>
        <translation>The recovery copy &quot;%1&quot; is damaged: its current state is badly named.</translation>
    </message>
    <message>
        <source>La copie de secours est endommagée : &quot;%1&quot; n&apos;est pas un fichier ordinaire.</source>
        <translation>The recovery copy is damaged: &quot;%1&quot; is not a regular file.</translation>
    </message>
    <message>
        <source>La copie de secours est endommagée : &quot;%1&quot; est introuvable.</source>
        <translation>The recovery copy is damaged: &quot;%1&quot; cannot be found.</translation>
    </message>
    <message>
        <source>La copie de secours est endommagée : &quot;%1&quot; n&apos;est pas un dossier ordinaire.</source>
        <translation>The recovery copy is damaged: &quot;%1&quot; is not a regular folder.</translation>
    </message>
    <message>
        <source>La copie de secours est endommagée : &quot;%1&quot; est trop grand.</source>
        <translation>The recovery copy is damaged: &quot;%1&quot; is too large.</translation>
    </message>
</context>
<context>
    <name>Series</name>
    <message>
        <source>Les photos « %1 » et « %2 » donneraient le même fichier « %3 ».</source>
        <translation>The photos “%1” and “%2” would give the same file “%3”.</translation>
    </message>
    <message>
        <source>L&apos;image finale de « %1 » prendrait la place de la photo « %2 ».</source>
        <translation>The final picture of “%1” would take the place of the photo “%2”.</translation>
    </message>
    <message>
        <source>Photo refusée (--strict) : %1</source>
        <translation>Photo refused (--strict): %1</translation>
    </message>
</context>
<context>
    <name>SeriesCommands</name>
    <message>
        <source>« %1 » : %2</source>
        <translation>“%1”: %2</translation>
    </message>
    <message>
        <source>%1 photo(s) d&apos;une autre taille : loupes placées aux mêmes endroits relatifs (x selon la largeur, y selon la hauteur, rayons selon le plus petit rapport).</source>
        <translation>%1 photo(s) of another size: lenses placed at the same relative places (x by the width, y by the height, radii by the smaller ratio).</translation>
    </message>
    <message>
        <source>Interrompu : %1 photo(s) laissée(s) de côté ; ce qui est écrit est complet.</source>
        <translation>Stopped: %1 photo(s) left out; what is written is complete.</translation>
    </message>
    <message>
        <source>Échec de %1 photo(s) :</source>
        <translation>%1 photo(s) failed:</translation>
    </message>
    <message>
        <source>Image PNG|*.png|Image JPEG|*.jpg|Document SVG|*.svg</source>
        <translation>PNG image|*.png|JPEG image|*.jpg|SVG document|*.svg</translation>
    </message>
    <message>
        <source>Ouvrez une photo et placez-y des loupes : ce sont elles, avec le trait et les options de l&apos;image, qui vont sur les autres photos.</source>
        <translation>Open a photo and place lenses on it: they, with the pen and the picture options, are what goes onto the other photos.</translation>
    </message>
    <message>
        <source>Impossible de créer le dossier « %1 ».</source>
        <translation>Cannot create the folder “%1”.</translation>
    </message>
    <message>
        <source>%1 sur %2 : %3</source>
        <translation>%1 of %2: %3</translation>
    </message>
    <message>
        <source>Rien n&apos;est écrit.</source>
        <translation>Nothing is written.</translation>
    </message>
    <message>
        <source>%1 image(s) finale(s) de ces photos existe(nt) déjà dans « %2 ». Les remplacer ?</source>
        <translation>%1 final picture(s) of these photos already exist in “%2”. Replace them?</translation>
    </message>
    <message>
        <source>Application aux autres photos...</source>
        <translation>Applying to the other photos...</translation>
    </message>
    <message>
        <source>%1 image(s) finale(s) sur %2 écrite(s) dans « %3 ».</source>
        <translation>%1 final picture(s) of %2 written in “%3”.</translation>
    </message>
    <message>
        <source>Préparation de la planche de comparaison...</source>
        <translation>Making the comparison sheet...</translation>
    </message>
    <message>
        <source>Planche de comparaison interrompue : rien n&apos;est écrit.</source>
        <translation>Comparison sheet stopped: nothing is written.</translation>
    </message>
    <message>
        <source>Aucune photo n&apos;a pu être lue : rien n&apos;est écrit.</source>
        <translation>No photo could be read: nothing is written.</translation>
    </message>
    <message>
        <source>Planche de comparaison écrite : « %1 », %2 photo(s).</source>
        <translation>Comparison sheet written: “%1”, %2 photo(s).</translation>
    </message>
    <message>
        <source>Écriture des loupes en fichiers...</source>
        <translation>Writing the lenses as files...</translation>
    </message>
    <message>
        <source>Loupes de %1 photo(s) sur %2 écrites dans « %3 ».</source>
        <translation>Lenses of %1 photo(s) of %2 written in “%3”.</translation>
    </message>
    <message>
        <source>« %1 », image « %2 » : %3</source>
        <translation>“%1”, picture “%2”: %3</translation>
    </message>
    <message>
        <source>Le dossier « %1 » n&apos;accepte pas de nouveau fichier. %2</source>
        <translation>The folder “%1” takes no new file. %2</translation>
    </message>
</context>
<context>
    <name>SeriesDialog</name>
    <message>
        <source>Appliquer à d&apos;autres photos</source>
        <translation>Apply to other photos</translation>
    </message>
    <message>
        <source>Planche de comparaison</source>
        <translation>Comparison sheet</translation>
    </message>
    <message>
        <source>Loupes en fichiers</source>
        <translation>Lenses as files</translation>
    </message>
    <message>
        <source>Ajouter des photos...</source>
        <translation>Add photos...</translation>
    </message>
    <message>
        <source>Retirer</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Choisir...</source>
        <translation>Choose...</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message>
        <source>WebP</source>
        <translation>WebP</translation>
    </message>
    <message>
        <source>WebP sans perte</source>
        <translation>Lossless WebP</translation>
    </message>
    <message>
        <source>TIFF</source>
        <translation>TIFF</translation>
    </message>
    <message>
        <source>aux mêmes endroits relatifs (x selon la largeur, y selon la hauteur, rayons selon le plus petit rapport)</source>
        <translation>at the same relative places (x by the width, y by the height, radii by the smaller ratio)</translation>
    </message>
    <message>
        <source>sur les mêmes pixels</source>
        <translation>on the same pixels</translation>
    </message>
    <message>
        <source>Une ligne par photo (sinon une ligne par loupe)</source>
        <translation>One row per photo (otherwise one row per lens)</translation>
    </message>
    <message>
        <source>Les photos entières en tête, réduites</source>
        <translation>The whole photos first, scaled down</translation>
    </message>
    <message>
        <source>Sur une photo d&apos;une autre taille, les loupes vont</source>
        <translation>On a photo of another size, the lenses go</translation>
    </message>
    <message>
        <source>Photos :</source>
        <translation>Photos:</translation>
    </message>
    <message>
        <source>Dossier :</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>Format :</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ajouter des photos</source>
        <translation>Add photos</translation>
    </message>
    <message>
        <source>Dossier des images</source>
        <translation>Pictures folder</translation>
    </message>
</context>
<context>
    <name>StartCommandLine</name>
    <message>
        <source>Place des loupes sur des photographies.
Les options de Qt (-platform, -style, -reverse...) sont acceptées.</source>
        <translation>Puts magnifying callouts on photographs.
Qt&apos;s options (-platform, -style, -reverse...) are accepted.</translation>
    </message>
    <message>
        <source>Affiche cette aide.</source>
        <translation>Displays this help.</translation>
    </message>
    <message>
        <source>Affiche la version.</source>
        <translation>Displays the version.</translation>
    </message>
    <message>
        <source>fichiers</source>
        <translation>files</translation>
    </message>
    <message>
        <source>Photos (JPEG, PNG, TIFF, WebP, BMP, HEIC, HEIF, AVIF) ou fichiers modifiables (.lup) : le premier s&apos;ouvre dans la fenêtre, chacun des autres dans une fenêtre à lui.</source>
        <translation>Photos (JPEG, PNG, TIFF, WebP, BMP, HEIC, HEIF, AVIF) or editable files (.lup): the first opens in the window, each other in a window of its own.</translation>
    </message>
    <message>
        <source>[fichiers...]</source>
        <translation>[files...]</translation>
    </message>
    <message>
        <source>Ouvre le premier fichier et propose les autres à « Appliquer à d&apos;autres photos... ».</source>
        <translation>Opens the first file and offers the others to “Apply to other photos...”.</translation>
    </message>
</context>
<context>
    <name>StepCaption</name>
    <message>
        <source>Etape 1 : définition du centre du petit cercle</source>
        <translation>Step 1: place the small circle&apos;s centre</translation>
    </message>
    <message>
        <source>Etape 2 : définition du rayon du petit cercle</source>
        <translation>Step 2: set the small circle&apos;s radius</translation>
    </message>
    <message>
        <source>Etape 3 : définition du centre du grand cercle</source>
        <translation>Step 3: place the big circle&apos;s centre</translation>
    </message>
    <message>
        <source>Etape 4 : définition du rayon du grand cercle</source>
        <translation>Step 4: set the big circle&apos;s radius</translation>
    </message>
</context>
<context>
    <name>StyleInspector</name>
    <message>
        <source>Plein</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>Tirets</source>
        <translation>Dashed</translation>
    </message>
    <message>
        <source>Pointillés</source>
        <translation>Dotted</translation>
    </message>
    <message>
        <source>Celle du travail</source>
        <translation>The work&apos;s</translation>
    </message>
    <message>
        <source>Aucun</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Autre couleur…</source>
        <translation>Other colour…</translation>
    </message>
    <message>
        <source>Couleur</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Épaisseur</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Tracé</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Liseré</source>
        <translation>Halo</translation>
    </message>
    <message>
        <source>Ombre sous la loupe</source>
        <translation>Shadow under the lens</translation>
    </message>
    <message>
        <source>Pénombre</source>
        <translation>Spotlight</translation>
    </message>
    <message>
        <source>Assombrit toute la photo hors des détails et des loupes (0 : aucune, 100 : noir)</source>
        <translation>Darkens the whole photo outside the details and lenses (0: none, 100: black)</translation>
    </message>
    <message>
        <source>Préréglage</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Les nouvelles loupes prennent ce préréglage</source>
        <translation>New callouts take this preset</translation>
    </message>
    <message>
        <source>Appliquer</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Donne le préréglage à cette loupe</source>
        <translation>Gives the preset to this callout</translation>
    </message>
    <message>
        <source>À toutes</source>
        <translation>To all</translation>
    </message>
    <message>
        <source>Donne le préréglage à toutes les loupes</source>
        <translation>Gives the preset to every callout</translation>
    </message>
    <message>
        <source>Enregistrer…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Enregistre le style de cette loupe et la pénombre comme préréglage</source>
        <translation>Saves this callout&apos;s style and the spotlight as a preset</translation>
    </message>
    <message>
        <source>Flou</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>Floute aussi la photo hors des détails et des loupes, sur tant de pixels autour de chacun (avec une pénombre)</source>
        <translation>Also blurs the photo outside the details and lenses, over so many pixels around each (with a spotlight)</translation>
    </message>
    <message>
        <source>Supprimer…</source>
        <translation>Delete…</translation>
    </message>
    <message>
        <source>Supprime ce préréglage enregistré (ceux du programme restent)</source>
        <translation>Deletes this saved preset (the program&apos;s own stay)</translation>
    </message>
</context>
<context>
    <name>StylePreset</name>
    <message>
        <source>un nom de 1 à 100 caractères</source>
        <translation>a name of 1 to 100 characters</translation>
    </message>
    <message>
        <source>circle, square, rounded ou rect</source>
        <translation>circle, square, rounded or rect</translation>
    </message>
    <message>
        <source>un nombre de 0.01 à 100, pour un rectangle</source>
        <translation>a number from 0.01 to 100, for a rectangle</translation>
    </message>
    <message>
        <source>design, smooth ou nearest</source>
        <translation>design, smooth or nearest</translation>
    </message>
    <message>
        <source>un nom de couleur comme clRed, #RRVVBB ou work</source>
        <translation>a colour name such as clRed, #RRGGBB or work</translation>
    </message>
    <message>
        <source>une largeur de 1 à 100 ou work</source>
        <translation>a width from 1 to 100 or work</translation>
    </message>
    <message>
        <source>solid, dashed ou dotted</source>
        <translation>solid, dashed or dotted</translation>
    </message>
    <message>
        <source>un nom de couleur comme clWhite, #RRVVBB ou none</source>
        <translation>a colour name such as clWhite, #RRGGBB or none</translation>
    </message>
    <message>
        <source>yes ou no</source>
        <translation>yes or no</translation>
    </message>
    <message>
        <source>un pourcentage de 0 à 100</source>
        <translation>a percentage from 0 to 100</translation>
    </message>
    <message>
        <source>Le préréglage est refusé : %1</source>
        <translation>The preset is refused: %1</translation>
    </message>
    <message>
        <source>le texte dépasse %1 octets.</source>
        <translation>the text is larger than %1 bytes.</translation>
    </message>
    <message>
        <source>le texte n&apos;est pas de l&apos;UTF-8 valide.</source>
        <translation>the text is not valid UTF-8.</translation>
    </message>
    <message>
        <source>la première ligne n&apos;est pas « %1 » : ce n&apos;est pas un préréglage.</source>
        <translation>the first line is not “%1”: this is not a preset.</translation>
    </message>
    <message>
        <source>ligne %1 : clé inconnue « %2 » (clés possibles : %3).</source>
        <translation>line %1: unknown key “%2” (possible keys: %3).</translation>
    </message>
    <message>
        <source>ligne %1 : la clé « %2 » est donnée deux fois.</source>
        <translation>line %1: the key “%2” is given twice.</translation>
    </message>
    <message>
        <source>ligne %1 : valeur « %2 » incorrecte pour %3 (%4).</source>
        <translation>line %1: bad value “%2” for %3 (%4).</translation>
    </message>
    <message>
        <source>il manque son nom (name=NOM).</source>
        <translation>its name is missing (name=NAME).</translation>
    </message>
    <message>
        <source>seul le rectangle prend un rapport (aspect).</source>
        <translation>only the rectangle takes a ratio (aspect).</translation>
    </message>
    <message>
        <source>le fichier « %1 » ne peut pas être lu (%2).</source>
        <translation>the file “%1” cannot be read (%2).</translation>
    </message>
    <message>
        <source>un flou de 0 à 50 pixels</source>
        <translation>a blur from 0 to 50 pixels</translation>
    </message>
    <message>
        <source>none, number, letter ou keep</source>
        <translation>none, number, letter or keep</translation>
    </message>
    <message>
        <source>auto, nw, ne, sw ou se</source>
        <translation>auto, nw, ne, sw or se</translation>
    </message>
</context>
</TS>
