/*
 * Exercises saving and loading of overlay trees in a binary format, together with the z-index keys
 * that overlays receive. Small builder functions assemble records byte by byte, so the expected
 * layout is written down independently of the code under test. The fixture sends such bytes
 * through real files into the manager and reads back what it saves. DescribeAll turns the
 * manager's state into text, which lets the tests compare it before and after a load. Failures are
 * expected to leave that state alone and to log one reason.
 */
#include "RecordingFixture.h"

#include "Trivet3D/main/BorderPanelOverlay.h"
#include "Trivet3D/main/PanelOverlay.h"
#include "Trivet3D/main/TextOverlay.h"
#include "Trivet3D/material/Material.h"

#include "trivetutils/File.h"

#include <climits>
#include <cstring>
#include <sstream>

using Trivet3D::BorderPanelOverlay;
using Trivet3D::MaterialPtr;
using Trivet3D::TextOverlay;
using Trivet::String;
using Trivet::Utils::File;
typedef Trivet3D::Overlay::Point2 Point2;
typedef Trivet3D::Overlay::eOVERLAY_TYPE eOVERLAY_TYPE;

namespace
{
	//! Little-endian fields appended one after the other.
	struct Bytes
	{
		std::string m_str;

		// The value's bytes are copied as they lie in memory, so the little-endian layout depends
		// on the host being little-endian. Returning the object lets a record be written as one
		// chain.
		Bytes & U32( uint32_t p_uiValue ) { m_str.append( reinterpret_cast< char const * >( &p_uiValue ), 4 ); return *this; }
		Bytes & I32( int32_t p_iValue ) { m_str.append( reinterpret_cast< char const * >( &p_iValue ), 4 ); return *this; }
		Bytes & F32( float p_fValue ) { m_str.append( reinterpret_cast< char const * >( &p_fValue ), 4 ); return *this; }
		Bytes & U8( uint8_t p_uiValue ) { m_str.push_back( char( p_uiValue ) ); return *this; }
		// A 32-bit length comes first and there is no terminator: "Hi" takes 6 bytes, 02 00 00 00
		// 48 69.
		Bytes & Str( std::string const & p_strText ) { U32( uint32_t( p_strText.size() ) ); m_str += p_strText; return *this; }
		Bytes & Raw( std::string const & p_strBytes ) { m_str += p_strBytes; return *this; }
	};

	//! The common tail of a record: position, size, visibility, next child z-index, material, children.
	std::string Tail( float x, float y, float w, float h, uint8_t p_uiVisible, int32_t p_iZIndex, std::string const & p_strMaterial, std::vector< std::string > const & p_arrayChildren = {} )
	{
		Bytes l_bytes;
		// The children are passed as finished records and follow their count directly. An empty
		// material name means that the overlay has none. Without children, a tail with material
		// "M" is 30 bytes long.
		l_bytes.F32( x ).F32( y ).F32( w ).F32( h ).U8( p_uiVisible ).I32( p_iZIndex ).Str( p_strMaterial ).U32( uint32_t( p_arrayChildren.size() ) );

		for ( std::string const & l_strChild : p_arrayChildren )
		{
			l_bytes.Raw( l_strChild );
		}

		return l_bytes.m_str;
	}

	std::string Panel( std::string const & p_strName, std::string const & p_strTail )
	{
		// Type 0 adds nothing of its own, so the common tail follows at once.
		return Bytes().Str( p_strName ).I32( 0 ).Raw( p_strTail ).m_str;
	}

	std::string Border( std::string const & p_strName, std::string const & p_strBorderMaterial, std::string const & p_strTail )
	{
		// Type 1 puts four border sizes and a border material name before the tail. The sizes are
		// fixed, and the load test expects just these four values.
		return Bytes().Str( p_strName ).I32( 1 ).F32( 0.1f ).F32( 0.2f ).F32( 0.3f ).F32( 0.4f ).Str( p_strBorderMaterial ).Raw( p_strTail ).m_str;
	}

	std::string Text( std::string const & p_strName, std::string const & p_strFont, std::string const & p_strCaption, std::string const & p_strTail )
	{
		// Type 2 puts the font name and then the caption before the tail.
		return Bytes().Str( p_strName ).I32( 2 ).Str( p_strFont ).Str( p_strCaption ).Raw( p_strTail ).m_str;
	}

	// A file is the number of root overlays followed by their records, each with its children
	// nested inside. The underscore keeps the name apart from the File class used below.
	std::string File_( std::vector< std::string > const & p_arrayRoots )
	{
		Bytes l_bytes;
		l_bytes.U32( uint32_t( p_arrayRoots.size() ) );

		for ( std::string const & l_strRoot : p_arrayRoots )
		{
			l_bytes.Raw( l_strRoot );
		}

		return l_bytes.m_str;
	}

	// Shares its name with the manager class, which therefore has to be written in full as
	// Trivet3D::OverlayManager here.
	class OverlayManager : public TrivetTest::RecordingFixture
	{
	protected:
		OverlayManager()
		{
			// Records refer to fonts and materials by name only, so the font "DejaVu" and the
			// material "M" have to exist before a record naming them can load.
			LoadDejaVu();
			Materials().CreateMaterial( "M", 1 );
		}

		bool LoadBytes( std::string const & p_strBytes )
		{
			std::string l_strPath = m_folder.Write( "overlays.bin", p_strBytes );
			// Binary mode keeps bytes that look like line ends from being translated.
			File l_file( l_strPath, File::eRead | File::eBinary );
			return Manager().Load( l_file );
		}

		std::string SaveBytes()
		{
			std::string l_strPath = m_folder.File( "saved.bin" );
			{
				// The inner scope closes the file before it is read back; otherwise buffered bytes
				// could be missing.
				File l_file( l_strPath, File::eWrite | File::eBinary );
				EXPECT_TRUE( Manager().Save( l_file ) );
			}
			return TrivetTest::TempFolder::ReadAll( l_strPath );
		}

		// Takes the z-index before the position and size, unlike CreateOverlay, and passes them on
		// in that method's order. A z-index of 0 asks for the next automatic key.
		Trivet3D::OverlayManager::OverlayPtr Create( eOVERLAY_TYPE p_eType, String const & p_strName, Trivet3D::Overlay * p_pParent, int p_iZIndex, Point2 const & p_ptPosition, Point2 const & p_ptSize )
		{
			return Manager().CreateOverlay( p_eType, p_strName, p_pParent, p_ptPosition, p_ptSize, p_iZIndex );
		}

		//! Everything an overlay tree holds, one line per overlay, depth first.
		static void Describe( Trivet3D::Overlay const & p_overlay, std::ostringstream & p_stream, std::string const & p_strIndent )
		{
			// Prints "-" where a material or font is absent, so a lost reference changes the text
			// and cannot crash the description.
			p_stream << p_strIndent << p_overlay.GetName() << " type " << int( p_overlay.GetType() )
				<< " at " << p_overlay.GetPosition()[0] << "," << p_overlay.GetPosition()[1]
				<< " size " << p_overlay.GetSize()[0] << "," << p_overlay.GetSize()[1]
				<< " visible " << p_overlay.IsVisible() << " next " << p_overlay.GetCurrentZIndex()
				<< " material " << ( p_overlay.GetMaterial() ? std::string( p_overlay.GetMaterial()->GetName() ) : "-" );

			if ( BorderPanelOverlay const * l_pBorder = dynamic_cast< BorderPanelOverlay const * >( &p_overlay ) )
			{
				p_stream << " border " << l_pBorder->GetLeftBorderSize() << "," << l_pBorder->GetRightBorderSize() << "," << l_pBorder->GetTopBorderSize() << "," << l_pBorder->GetBottomBorderSize()
					<< " " << ( l_pBorder->GetBorderMaterial() ? std::string( l_pBorder->GetBorderMaterial()->GetName() ) : "-" );
			}

			if ( TextOverlay const * l_pText = dynamic_cast< TextOverlay const * >( &p_overlay ) )
			{
				p_stream << " font " << ( l_pText->GetFont() ? std::string( l_pText->GetFont()->GetFontName() ) : "-" ) << " caption [" << l_pText->GetCaption() << "]";
			}

			p_stream << "\n";

			for ( auto const & l_pair : p_overlay.GetChildren() )
			{
				// The parent pointer is checked here and not printed, so each description also
				// verifies the links of the tree.
				EXPECT_EQ( &p_overlay, l_pair.second->GetParent() );
				// Keys of children are part of the text, so a child that comes back under another
				// key makes two descriptions differ.
				p_stream << p_strIndent << " key " << l_pair.first << "\n";
				Describe( *l_pair.second, p_stream, p_strIndent + "  " );
			}
		}

		static std::string DescribeAll()
		{
			std::ostringstream l_stream;

			// The roots' own keys are left out of the text. Two states that differ only in those
			// keys compare equal, which matters when a reload hands out later ones.
			for ( auto const & l_pair : Manager().GetOverlaysByZIndex() )
			{
				Describe( *l_pair.second, l_stream, "" );
			}

			// The count by name reveals an overlay that is still registered by name although no
			// tree holds it.
			l_stream << Manager().GetOverlaysByName().size() << " by name\n";
			return l_stream.str();
		}
	};
}

// The bytes come from the builders and not from Save, so an error made alike in Load and Save
// cannot cancel out. One panel with a text child and one bordered root cover all three types.
TEST_F( OverlayManager, LoadsAHandBuiltRecordAndSavesItByteForByte )
{
	std::string const l_strBytes = File_(
	{
		Panel( "P", Tail( 0.25f, 0.5f, 0.5f, 0.25f, 1, 200, "M", { Text( "T", "DejaVu", "Hi", Tail( 0.3f, 0.55f, 0.1f, 0.05f, 0, 100, "" ) ) } ) ),
		Border( "B", "M", Tail( 0.0f, 0.0f, 1.0f, 1.0f, 1, 100, "" ) ),
	} );
	// Roots take their keys from the manager's running counter, which need not start at a known
	// value. The checks are therefore relative: P gets b and B gets b + 1.
	int const b = Manager().GetCurrentZIndex();
	ASSERT_TRUE( LoadBytes( l_strBytes ) );
	EXPECT_TRUE( Errors().empty() );

	std::shared_ptr< TextOverlay > l_pText = std::dynamic_pointer_cast< TextOverlay >( Manager().GetOverlay( "T" ) );
	ASSERT_TRUE( l_pText );
	EXPECT_EQ( Manager().GetOverlay( "P" ).get(), l_pText->GetParent() );
	EXPECT_EQ( Point2( 0.3f, 0.55f ), l_pText->GetPosition() );
	EXPECT_EQ( Point2( 0.1f, 0.05f ), l_pText->GetSize() );
	EXPECT_FALSE( l_pText->IsVisible() );
	EXPECT_EQ( "Hi", l_pText->GetCaption() );
	ASSERT_TRUE( l_pText->GetFont() );
	// The name in the record must resolve to the very font held by the font collection, not to a
	// second one.
	EXPECT_EQ( Fonts().GetElement( "DejaVu" ), l_pText->GetFont()->GetFont() );
	std::shared_ptr< BorderPanelOverlay > l_pBorder = std::dynamic_pointer_cast< BorderPanelOverlay >( Manager().GetOverlay( "B" ) );
	ASSERT_TRUE( l_pBorder );
	EXPECT_EQ( BorderPanelOverlay::Point4( 0.1f, 0.2f, 0.3f, 0.4f ), l_pBorder->GetBorderSize() );
	EXPECT_EQ( Materials().GetElement( "M" ), l_pBorder->GetBorderMaterial() );
	EXPECT_EQ( Materials().GetElement( "M" ), Manager().GetOverlay( "P" )->GetMaterial() );
	EXPECT_EQ( "P", Manager().GetOverlaysByZIndex().at( b )->GetName() );
	EXPECT_EQ( "B", Manager().GetOverlaysByZIndex().at( b + 1 )->GetName() );

	EXPECT_EQ( l_strBytes, SaveBytes() );
}

// Builds a tree three levels deep plus two further roots, with a hidden border panel, a caption of
// two lines and a text without a font. The trees must survive saving, clearing and loading.
TEST_F( OverlayManager, SaveThenLoadRestoresTheTrees )
{
	// A second font, and a second material below, make sure that references are restored by name
	// and not from whatever was loaded first.
	ASSERT_TRUE( LoadDejaVu( "Small", 8 ) );
	MaterialPtr l_pOther = Materials().CreateMaterial( "Other", 1 );
	auto l_pRoot = Create( Trivet3D::Overlay::ePanel, "root", nullptr, 0, Point2( 0.1f, 0.2f ), Point2( 0.8f, 0.6f ) );
	l_pRoot->SetMaterial( Materials().GetElement( "M" ) );
	auto l_pChild = std::static_pointer_cast< BorderPanelOverlay >( Create( Trivet3D::Overlay::eBorderPanel, "child", l_pRoot.get(), 0, Point2( 0.5f, 0.5f ), Point2( 0.25f, 0.5f ) ) );
	l_pChild->SetBorderSize( BorderPanelOverlay::Point4( 0.01f, 0.02f, 0.03f, 0.04f ) );
	l_pChild->SetBorderMaterial( l_pOther );
	l_pChild->SetVisible( false );
	auto l_pGrand = std::static_pointer_cast< TextOverlay >( Create( Trivet3D::Overlay::eText, "grand", l_pChild.get(), 0, Point2( 0.0f, 0.0f ), Point2( 1.0f, 1.0f ) ) );
	l_pGrand->SetFont( "Small", &Fonts() );
	l_pGrand->SetCaption( "Line one\nline two" );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "sibling", l_pRoot.get(), 0, Point2( 0.0f, 0.0f ), Point2( 0.5f, 0.5f ) ) );
	auto l_pText = std::static_pointer_cast< TextOverlay >( Create( Trivet3D::Overlay::eText, "text", nullptr, 0, Point2( 0.0f, 0.9f ), Point2( 1.0f, 0.1f ) ) );
	l_pText->SetCaption( "no font" );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "hidden root", nullptr, 0, Point2(), Point2() ) );
	Manager().GetOverlay( "hidden root" )->SetVisible( false );

	// Both the description and the bytes have to be taken before Cleanup removes the overlays.
	std::string const l_strDescription = DescribeAll();
	std::string const l_strSaved = SaveBytes();
	Manager().Cleanup();
	ASSERT_TRUE( Manager().GetOverlaysByName().empty() );

	ASSERT_TRUE( LoadBytes( l_strSaved ) );
	EXPECT_TRUE( Errors().empty() );
	EXPECT_EQ( l_strDescription, DescribeAll() );
	// Saving the loaded trees again must give identical bytes, which also covers anything the
	// description does not print.
	EXPECT_EQ( l_strSaved, SaveBytes() );
}

TEST_F( OverlayManager, LoadedChildrenTakeFreshKeysInOrder )
{
	auto l_pRoot = Create( Trivet3D::Overlay::ePanel, "root", nullptr, 0, Point2(), Point2( 1.0f, 1.0f ) );
	// Created in the order front, back, middle, but saved by z-index as back, middle, front.
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "front", l_pRoot.get(), 7, Point2(), Point2() ) );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "back", l_pRoot.get(), -2, Point2(), Point2() ) );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "middle", l_pRoot.get(), 0, Point2(), Point2() ) );
	std::string const l_strSaved = SaveBytes();
	Manager().Cleanup();
	ASSERT_TRUE( LoadBytes( l_strSaved ) );
	auto l_pLoaded = Manager().GetOverlay( "root" );
	ASSERT_TRUE( l_pLoaded );
	std::vector< std::pair< int, std::string > > l_arrayKeys;

	for ( auto const & l_pair : l_pLoaded->GetChildren() )
	{
		l_arrayKeys.emplace_back( l_pair.first, l_pair.second->GetName() );
	}

	// A record does not store the key a child had under its parent. On loading, the children are
	// numbered in file order in steps of 100, so three of them take 100, 200 and 300, and the next
	// free key is 400.
	EXPECT_EQ( ( std::vector< std::pair< int, std::string > >{ { 100, "back" }, { 200, "middle" }, { 300, "front" } } ), l_arrayKeys );
	EXPECT_EQ( 400, l_pLoaded->GetCurrentZIndex() );
}

// Cuts a valid file at each possible length. The saved trees hold all three types, nesting and a
// second root, so the cuts fall inside each kind of field and also between records, after the
// first root has been read in full.
TEST_F( OverlayManager, EveryTruncationFailsCleanly )
{
	auto l_pRoot = Create( Trivet3D::Overlay::ePanel, "root", nullptr, 0, Point2( 0.1f, 0.2f ), Point2( 0.8f, 0.6f ) );
	l_pRoot->SetMaterial( Materials().GetElement( "M" ) );
	auto l_pBorder = std::static_pointer_cast< BorderPanelOverlay >( Create( Trivet3D::Overlay::eBorderPanel, "border", l_pRoot.get(), 0, Point2(), Point2( 1.0f, 1.0f ) ) );
	l_pBorder->SetBorderMaterial( Materials().GetElement( "M" ) );
	auto l_pText = std::static_pointer_cast< TextOverlay >( Create( Trivet3D::Overlay::eText, "text", l_pBorder.get(), 0, Point2(), Point2( 1.0f, 1.0f ) ) );
	l_pText->SetFont( "DejaVu", &Fonts() );
	l_pText->SetCaption( "caption" );
	ASSERT_TRUE( Create( Trivet3D::Overlay::ePanel, "second", nullptr, 0, Point2(), Point2() ) );
	std::string const l_strSaved = SaveBytes();
	Manager().Cleanup();
	// Proves that the complete bytes load, so the failures below come from the cut alone.
	ASSERT_TRUE( LoadBytes( l_strSaved ) );
	// Read before Cleanup and expected again after each refused load: neither may move the
	// manager's counter, so a failed load uses up no keys.
	int const l_iCounter = Manager().GetCurrentZIndex();
	Manager().Cleanup();

	// Starts at 0, an empty file, and stops one byte short of the whole.
	for ( std::size_t l_uiLength = 0; l_uiLength < l_strSaved.size(); ++l_uiLength )
	{
		SCOPED_TRACE( "prefix of " + std::to_string( l_uiLength ) + " bytes" );
		// Empties the log so that the count of errors belongs to this length only.
		m_log.Clear();
		EXPECT_FALSE( LoadBytes( l_strSaved.substr( 0, l_uiLength ) ) );
		// Nothing half-loaded stays behind, and the reason is logged.
		EXPECT_TRUE( Manager().GetOverlaysByName().empty() );
		EXPECT_EQ( 1u, Errors().size() );
		EXPECT_EQ( l_iCounter, Manager().GetCurrentZIndex() );
	}
}

// Each case has one fault in an otherwise valid file. Load must refuse it with exactly one
// message, undo what it had already created and leave an overlay that was there before untouched.
TEST_F( OverlayManager, CorruptRecordsAreRefused )
{
	auto l_tail = []( std::string const & p_strMaterial = "M" ) { return Tail( 0.0f, 0.0f, 1.0f, 1.0f, 1, 100, p_strMaterial ); };
	// The chain is built from the inside out: N65 is wrapped by N64 and so on up to the root N0,
	// which makes 66 overlays with N65 at depth 65, one beyond the limit.
	std::string l_strDeep = Panel( "N65", l_tail() );

	for ( int i = 64; i >= 0; --i )
	{
		l_strDeep = Panel( "N" + std::to_string( i ), Tail( 0.0f, 0.0f, 1.0f, 1.0f, 1, 100, "", { l_strDeep } ) );
	}

	struct Case
	{
		char const * m_szName;
		std::string m_strBytes;
		// Compared as a whole, so rewording a message in the loader means changing it here too.
		char const * m_szError;
	};
	// The oversized counts and lengths must be checked against what the file holds before they are
	// used: 0xFFFFFFFF children, for instance, must end in a message and not in a huge loop or
	// allocation. Where the name itself cannot be read, the message gives the record's position,
	// starting at 0.
	std::vector< Case > const l_cases =
	{
		{ "unknown root type", File_( { Bytes().Str( "P" ).I32( 3 ).Raw( l_tail() ).m_str } ), "OverlayManager :: Load - Overlay P has the unknown type 3" },
		{ "unknown child type", File_( { Panel( "P", Tail( 0, 0, 1, 1, 1, 100, "", { Bytes().Str( "C" ).I32( -1 ).Raw( l_tail() ).m_str } ) ) } ), "Overlay :: Load - Overlay C has the unknown type -1" },
		{ "two roots of one name", File_( { Panel( "P", l_tail() ), Panel( "P", l_tail() ) } ), "OverlayManager :: Load - Overlay P cannot be created: the name is taken" },
		{ "a child named like its parent", File_( { Panel( "P", Tail( 0, 0, 1, 1, 1, 100, "", { Panel( "P", l_tail() ) } ) ) } ), "Overlay :: Load - Overlay P cannot be created under P: the name is taken" },
		{ "the name of an overlay already there", File_( { Panel( "Existing", l_tail() ) } ), "OverlayManager :: Load - Overlay Existing cannot be created: the name is taken" },
		{ "unknown material", File_( { Panel( "P", l_tail( "Nope" ) ) } ), "Overlay :: Load - Unknown material Nope" },
		{ "unknown border material", File_( { Border( "P", "Nope", l_tail() ) } ), "Overlay :: Load - Unknown material Nope" },
		{ "unknown font", File_( { Text( "P", "Nope", "caption", l_tail() ) } ), "Overlay :: Load - Unknown font Nope" },
		{ "visibility byte 2", File_( { Panel( "P", Tail( 0, 0, 1, 1, 2, 100, "M" ) ) } ), "Overlay :: Load - Overlay P has the visibility byte 2" },
		{ "child z-index 0", File_( { Panel( "P", Tail( 0, 0, 1, 1, 1, 0, "M" ) ) } ), "Overlay :: Load - Overlay P has the child z-index 0" },
		{ "child count beyond the file", File_( { Bytes().Str( "P" ).I32( 0 ).F32( 0 ).F32( 0 ).F32( 1 ).F32( 1 ).U8( 1 ).I32( 100 ).Str( "M" ).U32( 0xFFFFFFFFu ).m_str } ),
			"Overlay :: Load - Overlay P announces 4294967295 children, more than the file holds" },
		{ "root count beyond the file", Bytes().U32( 100000 ).Raw( Panel( "P", l_tail() ) ).m_str, "OverlayManager :: Load - The file announces 100000 overlays, more than it holds" },
		{ "name length beyond the file", Bytes().U32( 1 ).U32( 0xFFFFFFF0u ).Raw( "P" ).I32( 0 ).Raw( l_tail() ).m_str, "OverlayManager :: Load - The record of overlay 0 is truncated" },
		{ "nested too deep", File_( { l_strDeep } ), "Overlay :: Load - Overlay N65 is nested deeper than 64 levels" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		Manager().Cleanup();
		// Present in each case, so that undoing a load by clearing everything would be noticed.
		// One case also uses it to provoke a clash of names.
		auto l_pExisting = Create( Trivet3D::Overlay::ePanel, "Existing", nullptr, 0, Point2( 0.5f, 0.5f ), Point2( 0.1f, 0.1f ) );
		std::string const l_strBefore = DescribeAll();
		m_log.Clear();
		EXPECT_FALSE( LoadBytes( l_case.m_strBytes ) );
		EXPECT_EQ( std::vector< std::string >{ l_case.m_szError }, Errors() );
		// The manager holds what it held before, untouched.
		EXPECT_EQ( l_strBefore, DescribeAll() );
		// Comparing pointers shows that the same object is still there and not an equal one
		// created anew.
		EXPECT_EQ( l_pExisting, Manager().GetOverlay( "Existing" ) );
	}

	// Without any of those faults, the deep chain up to 64 levels loads.
	Manager().Cleanup();
	// N64 sits at depth 64, the deepest one allowed. With its 64 ancestors N63 to N0, that makes
	// the 65 overlays counted below.
	std::string l_strDeepOk = Panel( "N64", l_tail() );

	for ( int i = 63; i >= 0; --i )
	{
		l_strDeepOk = Panel( "N" + std::to_string( i ), Tail( 0.0f, 0.0f, 1.0f, 1.0f, 1, 100, "", { l_strDeepOk } ) );
	}

	EXPECT_TRUE( LoadBytes( File_( { l_strDeepOk } ) ) );
	EXPECT_EQ( 65u, Manager().GetOverlaysByName().size() );
}

TEST_F( OverlayManager, ALoadedChildCounterNearTheTopDoesNotOverflow )
{
	// The stored counter is 47 below the largest 32-bit int, 2147483647, so the usual step of 100
	// would overflow.
	ASSERT_TRUE( LoadBytes( File_( { Panel( "P", Tail( 0, 0, 1, 1, 1, 2147483600, "" ) ) } ) ) );
	auto l_pParent = Manager().GetOverlay( "P" );
	ASSERT_TRUE( l_pParent );
	EXPECT_EQ( 2147483600, l_pParent->GetCurrentZIndex() );
	// The first child can still use the stored value as its key. The counter cannot advance past
	// it, so the following request finds no free key and gets a null pointer.
	EXPECT_TRUE( Create( Trivet3D::Overlay::ePanel, "first", l_pParent.get(), 0, Point2(), Point2() ) );
	EXPECT_EQ( 2147483600, l_pParent->GetChildren().begin()->first );
	// No key is left above: the next automatic child is refused and the counter stays where it was.
	EXPECT_FALSE( Create( Trivet3D::Overlay::ePanel, "second", l_pParent.get(), 0, Point2(), Point2() ) );
	EXPECT_EQ( 2147483600, l_pParent->GetCurrentZIndex() );
	EXPECT_EQ( 1u, l_pParent->GetChildren().size() );
}
