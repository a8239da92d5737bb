/*
 * Checks the binary mesh format from both ends: a mesh written to a file or a registry must match
 * bytes built by hand, and bytes built by hand must load into the expected mesh or be refused with
 * one logged error. The helpers at the top supply the inputs: a byte builder, a small file whose
 * fields can be spoiled one at a time, and a richer mesh for round trips. Each test works in its
 * own temporary folder. Where a log is captured, it is cleared or recreated before each load whose
 * messages are checked, so a count of one error refers to that load alone.
 */
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/MeshLoader.h"
#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "trivetutils/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Trivet3D;
using Trivet::Utils::File;
typedef Trivet::Math::Point< float, 3 > P3;

namespace
{
	//! Little-endian fields, written as the format lays them out.
	struct Bytes
	{
		// Grows by appending only, so the order of the calls is the order of the fields. Tests
		// also append to it directly for text that must not get a length in front.
		std::string m_data;

		// Shifting takes the lowest byte first whatever the byte order of the host: 0x01020304 is
		// appended as 04 03 02 01. Returning the object lets a whole record be written as one
		// chain.
		Bytes & U32( uint32_t p_uiValue )
		{
			for ( int i = 0; i < 4; ++i )
			{
				m_data += char( ( p_uiValue >> ( 8 * i ) ) & 0xFF );
			}

			return *this;
		}

		Bytes & F32( float p_fValue )
		{
			uint32_t l_uiBits = 0;
			// Copies the bit pattern instead of converting the value, so 1.0f goes through U32 as
			// 0x3F800000 and not as the integer 1.
			std::memcpy( &l_uiBits, &p_fValue, 4 );
			return U32( l_uiBits );
		}

		// The length counts the characters and no terminator follows, so an empty text is just
		// four zero bytes.
		Bytes & Str( std::string const & p_strText )
		{
			U32( uint32_t( p_strText.size() ) );
			m_data += p_strText;
			return *this;
		}
	};

	//! The fields of a one-mesh file of one submesh, one group and one face, each open to corruption.
	struct Fields
	{
		char m_cName = 'M';
		// Only the declared length. MeshFile still writes a single name character, so any other
		// value makes the declaration disagree with the bytes that follow; the other length and
		// count fields work the same way.
		uint32_t m_uiNameLength = 1;
		uint32_t m_uiType = 0;
		uint32_t m_uiSubmeshes = 1;
		uint32_t m_uiMaterialLength = 3;
		uint32_t m_uiPoints = 3;
		uint32_t m_uiGroups = 1;
		uint32_t m_uiFaces = 1;
		// The third point index of the only face. It must stay below m_uiPoints, so 2 is the
		// largest index allowed with the default of 3 points.
		uint32_t m_uiCorner = 2;
	};

	// Writes the same amount of data whatever the fields claim: one name character, "Mat", three
	// points, one group and one face. The result is therefore always 180 bytes, and a changed
	// field moves nothing after it.
	std::string MeshFile( Fields const & p_fields )
	{
		Bytes l_bytes;
		l_bytes.U32( p_fields.m_uiNameLength );
		l_bytes.m_data += p_fields.m_cName;
		l_bytes.U32( p_fields.m_uiType ).U32( p_fields.m_uiSubmeshes );
		l_bytes.U32( p_fields.m_uiMaterialLength );
		l_bytes.m_data += "Mat";
		l_bytes.U32( p_fields.m_uiPoints );

		for ( float l_f : { 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f } )
		{
			l_bytes.F32( l_f );
		}

		// The middle value is the group's ID, written between the number of groups and the number
		// of faces in that group.
		l_bytes.U32( p_fields.m_uiGroups ).U32( 1 ).U32( p_fields.m_uiFaces );
		l_bytes.U32( 0 ).U32( 1 ).U32( p_fields.m_uiCorner );

		// The 24 floats of a face are three normals of three floats, three tangents of three and
		// three texture coordinates of two. Counting upwards makes each float tell its own
		// position: 3, 4, 5 are the normal of corner 1 and 23 is the last texture coordinate.
		for ( int i = 0; i < 24; ++i )
		{
			l_bytes.F32( float( i ) );
		}

		return l_bytes.m_data;
	}

	//! Two submeshes, one with three groups; every value distinct.
	std::shared_ptr< Mesh > RichMesh( MeshManager * p_pManager, std::string const & p_strName )
	{
		// The mesh knows its manager but is not registered in it; a test that needs it there calls
		// AddElement itself.
		std::shared_ptr< Mesh > l_pMesh = std::make_shared< Mesh >( p_pManager, p_strName );
		l_pMesh->SetMeshType( eTorus );
		// Starts at 0.5 and grows by 0.125 for each corner. These steps and the halves and sums
		// made from them are exact in binary floating point, so values can be compared with plain
		// equality after a round trip.
		float l_fValue = 0.5f;

		for ( uint32_t s = 0; s < 2; ++s )
		{
			// Gives one group to the first submesh and three to the second, which then have 5 and
			// 6 points.
			std::shared_ptr< Submesh > l_pSubmesh = l_pMesh->CreateSubmesh( 1 + 2 * s );

			for ( uint32_t p = 0; p < 5 + s; ++p )
			{
				l_pSubmesh->AddPoint( float( p ), float( s ), float( p * p ) * 0.25f );
			}

			for ( uint32_t g = 0; g < l_pSubmesh->GetNbSmoothGroups(); ++g )
			{
				// IDs 3, 13 and 23 differ from the positions 0, 1 and 2, so a mix-up of ID and
				// index shows up in the comparison.
				l_pSubmesh->GetSmoothGroup( g )->SetGroupID( 10 * g + 3 );

				for ( uint32_t f = 0; f <= g; ++f )
				{
					// Group g receives g + 1 faces. The largest f is 2, so the indices reach at
					// most 4, which exists even in the submesh of 5 points. The last argument is
					// the group's position, not its ID.
					std::shared_ptr< Face > l_pFace = l_pSubmesh->AddFace( f, f + 2, 4, g );

					for ( uint32_t k = 0; k < 3; ++k )
					{
						l_pFace->SetVertexNormal( k, l_fValue, l_fValue + 1.0f, l_fValue + 2.0f );
						l_pFace->SetVertexTangent( k, -l_fValue, 0.0f, 1.0f );
						l_pFace->SetVertexTexCoords( k, l_fValue * 0.5f, 1.0f - l_fValue );
						l_fValue += 0.125f;
					}
				}
			}
		}

		return l_pMesh;
	}

	// Counts are checked with ASSERT because the loops below index both meshes by the expected
	// counts; a shorter actual mesh would otherwise be read past its end. ASSERT needs a function
	// returning void and leaves only this one, so the calling test goes on after a failure here.
	void ExpectSameMesh( Mesh const & p_actual, Mesh const & p_expected )
	{
		EXPECT_EQ( p_actual.GetName(), p_expected.GetName() );
		EXPECT_EQ( p_actual.GetMeshType(), p_expected.GetMeshType() );
		ASSERT_EQ( p_actual.GetNbSubmeshes(), p_expected.GetNbSubmeshes() );

		for ( uint32_t s = 0; s < p_expected.GetNbSubmeshes(); ++s )
		{
			Submesh const & l_actual = *p_actual.GetSubmesh( s );
			Submesh const & l_expected = *p_expected.GetSubmesh( s );
			ASSERT_EQ( l_actual.GetNbPoints(), l_expected.GetNbPoints() );

			for ( uint32_t p = 0; p < l_expected.GetNbPoints(); ++p )
			{
				EXPECT_EQ( *l_actual.GetPoint( p ), *l_expected.GetPoint( p ) );
			}

			ASSERT_EQ( l_actual.GetNbSmoothGroups(), l_expected.GetNbSmoothGroups() );

			for ( uint32_t g = 0; g < l_expected.GetNbSmoothGroups(); ++g )
			{
				SmoothingGroup const & l_actualGroup = *l_actual.GetSmoothGroup( g );
				SmoothingGroup const & l_expectedGroup = *l_expected.GetSmoothGroup( g );
				EXPECT_EQ( l_actualGroup.GetGroupID(), l_expectedGroup.GetGroupID() );
				ASSERT_EQ( l_actualGroup.GetNbFaces(), l_expectedGroup.GetNbFaces() );

				for ( uint32_t f = 0; f < l_expectedGroup.GetNbFaces(); ++f )
				{
					Face const & l_actualFace = *l_actualGroup.GetFace( f );
					Face const & l_expectedFace = *l_expectedGroup.GetFace( f );

					for ( uint32_t k = 0; k < 3; ++k )
					{
						EXPECT_EQ( l_actualFace[k].GetIndex(), l_expectedFace[k].GetIndex() );
						EXPECT_EQ( l_actualFace[k].GetCoords(), l_expectedFace[k].GetCoords() );
						EXPECT_EQ( l_actualFace[k].GetNormal(), l_expectedFace[k].GetNormal() );
						EXPECT_EQ( l_actualFace[k].GetTangent(), l_expectedFace[k].GetTangent() );
						EXPECT_EQ( l_actualFace[k].GetTexCoord(), l_expectedFace[k].GetTexCoord() );
						// The expected side is the plain normal: a face record has no separate
						// smooth normal, so a loaded face must have its smooth normals set from
						// the normals it read.
						EXPECT_EQ( l_actualFace.GetSmoothNormal( k ), l_expectedFace[k].GetNormal() );
					}
				}
			}
		}
	}

	// Keeps only the messages logged as errors, in order and without their prefix, so tests can
	// compare the bare text.
	std::vector< std::string > Errors( TrivetTest::LogCapture const & p_log )
	{
		std::vector< std::string > l_arrayReturn;

		for ( std::string const & l_message : p_log.Messages() )
		{
			// Searching backwards from position 0 can match only at the start, which makes this a
			// prefix test. The prefix is 12 characters long, the same 12 cut off below.
			if ( l_message.rfind( "***ERROR*** ", 0 ) == 0 )
			{
				l_arrayReturn.push_back( l_message.substr( 12 ) );
			}
		}

		return l_arrayReturn;
	}
}

TEST( MeshLoader, GoldenBytes )
{
	TrivetTest::TempFolder l_folder;
	MeshManager l_manager( nullptr );
	std::shared_ptr< Mesh > l_pMesh = l_manager.CreateMesh( "A", {}, {}, eCustom );
	ASSERT_TRUE( MeshLoader().SaveToFile( l_folder.Path().string(), l_pMesh ) );
	// A mesh without submeshes is its name, its type and a zero count; eCustom is stored as 0. The
	// file takes its name from the mesh, with .tmsh added.
	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_folder.File( "A.tmsh" ) ), Bytes().Str( "A" ).U32( 0 ).U32( 0 ).m_data );

	{
		// The inner block ends the life of the file object before the bytes are read back below.
		// The same pattern is used wherever a written file is read again.
		File l_file( l_folder.File( "all.tmsh" ), File::eWrite | File::eBinary );
		ASSERT_TRUE( l_manager.Save( l_file ) );
	}

	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_folder.File( "all.tmsh" ) ), Bytes().U32( 1 ).Str( "A" ).U32( 0 ).U32( 0 ).m_data );

	// A submesh of three points, one group, one face, no material: 179 bytes.
	Submesh l_submesh( 1 );
	l_submesh.AddPoint( 1.0f, 2.0f, 3.0f );
	l_submesh.AddPoint( 4.0f, 5.0f, 6.0f );
	l_submesh.AddPoint( 7.0f, 8.0f, 9.0f );
	// The indices 2, 0, 1 are deliberately out of order, so sorting or renumbering them on the way
	// out would change the bytes.
	std::shared_ptr< Face > l_pFace = l_submesh.AddFace( 2, 0, 1, 0 );
	l_pFace->SetVertexNormal( 1, 0.0f, 1.0f, 0.0f );
	l_pFace->SetVertexTexCoords( 2, 0.5f, 0.75f );
	{
		File l_file( l_folder.File( "submesh.bin" ), File::eWrite | File::eBinary );
		ASSERT_TRUE( l_submesh.Save( l_file ) );
	}

	Bytes l_expected;
	// A submesh built without a material writes the default material's name, not an empty one.
	// Size so far: 4 + 15 for the name and 4 for the point count; 36 for points, 4 for the group
	// count, 8 for the group and 108 for the face bring it to 179.
	l_expected.Str( "DefaultMaterial" ).U32( 3 );

	for ( int i = 1; i <= 9; ++i )
	{
		l_expected.F32( float( i ) );
	}

	// One group, with ID 1 although none was set, and one face, then its three indices in the
	// order given to AddFace.
	l_expected.U32( 1 ).U32( 1 ).U32( 1 ).U32( 2 ).U32( 0 ).U32( 1 );
	// Normals come first, so the 1 at position 4 is the y of corner 1; texture coordinates come
	// last, so positions 22 and 23 belong to corner 2.
	float const l_values[24] = { 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.75f };

	for ( float l_f : l_values )
	{
		l_expected.F32( l_f );
	}

	ASSERT_EQ( l_expected.m_data.size(), 179u );
	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_folder.File( "submesh.bin" ) ), l_expected.m_data );
}

TEST( MeshLoader, RoundTrip )
{
	TrivetTest::TempFolder l_folder;
	MeshManager l_manager( nullptr );
	std::shared_ptr< Mesh > l_pMesh = RichMesh( &l_manager, "rich" );
	ASSERT_TRUE( MeshLoader().SaveToFile( l_folder.Path().string(), l_pMesh ) );
	std::string l_bytes = TrivetTest::TempFolder::ReadAll( l_folder.File( "rich.tmsh" ) );

	// Created after the save, so the exact comparison below sees only what the load logs.
	TrivetTest::LogCapture l_log;
	std::shared_ptr< Mesh > l_pLoaded = MeshLoader().LoadFromFile( &l_manager, l_folder.File( "rich.tmsh" ) );
	ASSERT_TRUE( l_pLoaded );
	EXPECT_EQ( l_log.Messages(), std::vector< std::string >{ "Reading mesh rich" } );
	EXPECT_EQ( l_pLoaded->GetManager(), &l_manager );
	// LoadFromFile hands the mesh to the caller with its manager set but does not register it.
	// This is what lets the original be added under the same name further down.
	EXPECT_FALSE( l_manager.HasElement( "rich" ) );
	ExpectSameMesh( *l_pLoaded, *l_pMesh );

	// Written again, the loaded mesh gives the same bytes.
	std::filesystem::create_directory( l_folder.Path() / "again" );
	ASSERT_TRUE( MeshLoader().SaveToFile( ( l_folder.Path() / "again" ).string(), l_pLoaded ) );
	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( ( l_folder.Path() / "again" / "rich.tmsh" ).string() ), l_bytes );

	// The registry form holds every mesh, in name order.
	l_manager.AddElement( l_pMesh );
	l_manager.AddElement( RichMesh( &l_manager, "another" ) );
	{
		File l_file( l_folder.File( "all.tmsh" ), File::eWrite | File::eBinary );
		ASSERT_TRUE( l_manager.Save( l_file ) );
	}

	MeshManager l_other( nullptr );
	{
		File l_file( l_folder.File( "all.tmsh" ), File::eRead | File::eBinary );
		ASSERT_TRUE( l_other.Load( l_file ) );
	}

	ASSERT_EQ( l_other.GetElementCount(), 2u );
	ExpectSameMesh( *l_other.GetElementByName( "rich" ), *l_pMesh );
	// Meshes read from a registry file belong to the manager that loads them, not to the one that
	// saved them.
	EXPECT_EQ( l_other.GetElementByName( "another" )->GetManager(), &l_other );
}

TEST( MeshLoader, EveryTruncationFailsCleanly )
{
	TrivetTest::TempFolder l_folder;
	MeshManager l_manager( nullptr );
	std::string const l_strOne = MeshFile( Fields() );
	Fields l_second;
	// A name other than the first mesh's, so the second record is not a duplicate.
	l_second.m_cName = 'N';
	std::string const l_strAll = Bytes().U32( 2 ).m_data + l_strOne + MeshFile( l_second );
	TrivetTest::LogCapture l_log;

	// Stops one byte short of the full size, so every prefix tried is incomplete, from the empty
	// file up to 179 of 180 bytes.
	for ( size_t l_uiCut = 0; l_uiCut < l_strOne.size(); ++l_uiCut )
	{
		SCOPED_TRACE( "one-mesh file cut at " + std::to_string( l_uiCut ) );
		std::string l_path = l_folder.Write( "cut.tmsh", l_strOne.substr( 0, l_uiCut ) );
		l_log.Clear();
		EXPECT_FALSE( MeshLoader().LoadFromFile( &l_manager, l_path ) );
		std::vector< std::string > l_errors = Errors( l_log );
		ASSERT_EQ( l_errors.size(), 1u );
		EXPECT_EQ( l_errors[0].rfind( "MeshLoader :: LoadFromFile - Can't read mesh file " + l_path + ": ", 0 ), 0u ) << l_errors[0];
	}

	for ( size_t l_uiCut = 0; l_uiCut < l_strAll.size(); ++l_uiCut )
	{
		SCOPED_TRACE( "registry file cut at " + std::to_string( l_uiCut ) );
		std::string l_path = l_folder.Write( "cut.tmsh", l_strAll.substr( 0, l_uiCut ) );
		l_log.Clear();
		MeshManager l_other( nullptr );
		{
			File l_file( l_path, File::eRead | File::eBinary );
			EXPECT_FALSE( l_other.Load( l_file ) );
		}
		// Only a mesh read to its end is registered.
		EXPECT_EQ( l_other.GetElementCount(), l_uiCut < 4 + l_strOne.size() ? 0u : 1u );
		EXPECT_EQ( Errors( l_log ).size(), 1u );
	}
}

TEST( MeshLoader, CorruptFieldsFailCleanly )
{
	struct Case
	{
		char const * m_szName;
		// A plain function pointer is enough because the lambdas capture nothing; each changes one
		// field of an otherwise valid set.
		void ( *m_corrupt )( Fields & );
		// The offset is where reading stands once the length or count has been consumed. For
		// points that is 4 + 1 + 4 + 4 + 4 + 3 + 4 = 24, which leaves 156 bytes: 13 points of 12
		// bytes would just fit, 14 need 168. The huge counts need 64-bit products; 0x40000000
		// submeshes of at least 12 bytes would wrap to 0 in 32 bits.
		std::string m_strReason;
	};
	// The clean file: name 4 + 1, type 4, count 4, material 4 + 3, points 4 + 36, groups 4, group 8, face 108.
	std::vector< Case > const l_cases =
	{
		{ "huge name length", []( Fields & p_fields ) { p_fields.m_uiNameLength = 0xFFFFFFF0u; }, "mesh name length 4294967280 exceeds the 176 bytes left at offset 4" },
		{ "name past the end", []( Fields & p_fields ) { p_fields.m_uiNameLength = 177; }, "mesh name length 177 exceeds the 176 bytes left at offset 4" },
		{ "unknown type", []( Fields & p_fields ) { p_fields.m_uiType = 9; }, "mesh type 9 is not a mesh type" },
		{ "huge submesh count", []( Fields & p_fields ) { p_fields.m_uiSubmeshes = 0x40000000u; }, "submesh count 1073741824 needs at least 12884901888 bytes, 167 left at offset 13" },
		{ "huge material length", []( Fields & p_fields ) { p_fields.m_uiMaterialLength = 0x7FFFFFFFu; }, "material name length 2147483647 exceeds the 163 bytes left at offset 17" },
		{ "huge point count", []( Fields & p_fields ) { p_fields.m_uiPoints = 0x7FFFFFFFu; }, "point count 2147483647 needs at least 25769803764 bytes, 156 left at offset 24" },
		{ "points past the end", []( Fields & p_fields ) { p_fields.m_uiPoints = 14; }, "point count 14 needs at least 168 bytes, 156 left at offset 24" },
		{ "huge group count", []( Fields & p_fields ) { p_fields.m_uiGroups = 0xFFFFFFFFu; }, "group count 4294967295 needs at least 34359738360 bytes, 116 left at offset 64" },
		{ "huge face count", []( Fields & p_fields ) { p_fields.m_uiFaces = 0x10000000u; }, "group face count 268435456 needs at least 28991029248 bytes, 108 left at offset 72" },
		{ "two faces in one record", []( Fields & p_fields ) { p_fields.m_uiFaces = 2; }, "group face count 2 needs at least 216 bytes, 108 left at offset 72" },
		{ "index at the point count", []( Fields & p_fields ) { p_fields.m_uiCorner = 3; }, "face 0 of group 1 uses point 3 of 3" },
		{ "negative index", []( Fields & p_fields ) { p_fields.m_uiCorner = 0xFFFFFFFFu; }, "face 0 of group 1 uses point 4294967295 of 3" },
	};
	TrivetTest::TempFolder l_folder;
	ASSERT_EQ( MeshFile( Fields() ).size(), 180u );
	// The unspoiled file must load first; only then can a failure below be put down to the one
	// field that was changed.
	ASSERT_TRUE( MeshLoader().LoadFromFile( nullptr, l_folder.Write( "clean.tmsh", MeshFile( Fields() ) ) ) );

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		Fields l_fields;
		l_case.m_corrupt( l_fields );
		std::string l_path = l_folder.Write( "corrupt.tmsh", MeshFile( l_fields ) );
		TrivetTest::LogCapture l_log;
		EXPECT_FALSE( MeshLoader().LoadFromFile( nullptr, l_path ) );
		EXPECT_EQ( Errors( l_log ), std::vector< std::string >{ "MeshLoader :: LoadFromFile - Can't read mesh file " + l_path + ": " + l_case.m_strReason } );

		// The same record inside a registry file: nothing registered, the error logged.
		std::string l_registry = l_folder.Write( "corrupt-all.tmsh", Bytes().U32( 1 ).m_data + MeshFile( l_fields ) );
		// A new manager for each case, so the zero count below cannot be affected by an earlier
		// one.
		MeshManager l_manager( nullptr );
		File l_file( l_registry, File::eRead | File::eBinary );
		EXPECT_FALSE( l_manager.Load( l_file ) );
		EXPECT_EQ( l_manager.GetElementCount(), 0u );
	}

	// A mesh count beyond what the file holds is refused before any mesh is read.
	std::string l_path = l_folder.Write( "count.tmsh", Bytes().U32( 0xFFFFFFFFu ).m_data + MeshFile( Fields() ) );
	TrivetTest::LogCapture l_log;
	MeshManager l_manager( nullptr );
	File l_file( l_path, File::eRead | File::eBinary );
	EXPECT_FALSE( l_manager.Load( l_file ) );
	// The smallest mesh record is 12 bytes: an empty name's length, the type and the submesh
	// count. 4294967295 times 12 gives the 51539607540 in the message.
	EXPECT_EQ( Errors( l_log ), std::vector< std::string >{ "MeshManager :: Load - Can't read mesh file " + l_path + ": mesh count 4294967295 needs at least 51539607540 bytes, 180 left at offset 4" } );
}

TEST( MeshLoader, RandomlyDamagedFilesFailOrLoadSafely )
{
	TrivetTest::TempFolder l_folder;
	MeshManager l_manager( nullptr );
	std::shared_ptr< Mesh > l_pMesh = RichMesh( &l_manager, "rich" );
	ASSERT_TRUE( MeshLoader().SaveToFile( l_folder.Path().string(), l_pMesh ) );
	std::string const l_strClean = TrivetTest::TempFolder::ReadAll( l_folder.File( "rich.tmsh" ) );
	// The fixed seed gives the same sequence of damage on every run, so the number printed on a
	// failure is enough to repeat it.
	std::mt19937 l_random( 1234 );
	TrivetTest::LogCapture l_log;

	// Each damaged copy loads into a consistent mesh or fails with its error logged; never anything else.
	for ( int i = 0; i < 400; ++i )
	{
		std::string l_strBytes = l_strClean;
		int l_iChanges = 1 + int( l_random() % 4 );

		for ( int j = 0; j < l_iChanges; ++j )
		{
			size_t l_uiAt = l_random() % l_strBytes.size();
			// About a third of the changes write 0xFF, which turns counts and indices into very
			// large values more often than purely random bytes would. A change may also hit the
			// same byte twice or leave its value as it was, so some copies can still load.
			l_strBytes[l_uiAt] = char( l_random() % 3 == 0 ? 0xFF : l_random() );
		}

		// About half of the copies also lose up to 15 bytes from the end, which combines damage
		// with truncation.
		std::string l_path = l_folder.Write( "damaged.tmsh", l_strBytes.substr( 0, l_strBytes.size() - ( l_random() % 2 ? 0 : l_random() % 16 ) ) );
		l_log.Clear();
		std::shared_ptr< Mesh > l_pLoaded = MeshLoader().LoadFromFile( &l_manager, l_path );

		if ( l_pLoaded )
		{
			for ( uint32_t s = 0; s < l_pLoaded->GetNbSubmeshes(); ++s )
			{
				Submesh const & l_submesh = *l_pLoaded->GetSubmesh( s );

				for ( Submesh::SmoothingGroupPtr const & l_pGroup : l_submesh.GetSmoothGroups() )
				{
					for ( std::shared_ptr< Face > const & l_pFace : l_pGroup->GetFaces() )
					{
						for ( uint32_t k = 0; k < 3; ++k )
						{
							// Fatal on purpose: it ends the test before ComputeNormals works on a
							// face whose indices lie outside the submesh's points.
							ASSERT_LT( ( *l_pFace )[k].GetIndex(), l_submesh.GetNbPoints() );
						}
					}
				}
			}

			l_pLoaded->ComputeNormals();
		}
		else
		{
			ASSERT_EQ( Errors( l_log ).size(), 1u ) << "damage " << i;
		}
	}
}

TEST( MeshLoader, RegistryFileNamingAndDuplicates )
{
	TrivetTest::TempFolder l_folder;
	MeshManager l_manager( nullptr );
	l_manager.CreateMesh( "A", {}, {}, eCustom );
	std::string l_scene = l_folder.Write( "scene.tscn", "" );
	{
		File l_file( l_scene, File::eWrite );
		ASSERT_TRUE( l_manager.Save( l_file ) );
	}

	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_scene ), "" );
	// The scene file handed to Save stays empty; the meshes go to a file beside it with the same
	// stem and the extension .tmsh.
	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_folder.File( "scene.tmsh" ) ), Bytes().U32( 1 ).Str( "A" ).U32( 0 ).U32( 0 ).m_data );

	// A name already registered drops that record; the next ones are still read.
	std::string l_path = l_folder.Write( "dup.tmsh", Bytes().U32( 3 ).Str( "A" ).U32( 4 ).U32( 0 ).Str( "B" ).U32( 0 ).U32( 0 ).Str( "A" ).U32( 1 ).U32( 0 ).m_data );
	MeshManager l_other( nullptr );
	{
		File l_file( l_path, File::eRead | File::eBinary );
		// A dropped duplicate does not count as a failure, so Load still returns true.
		EXPECT_TRUE( l_other.Load( l_file ) );
	}

	EXPECT_EQ( l_other.GetElementCount(), 2u );
	// The first A has type 4, which is eCube, and the later one type 1, so the type shows that the
	// first record was kept.
	EXPECT_EQ( l_other.GetElementByName( "A" )->GetMeshType(), eCube );
	EXPECT_TRUE( l_other.HasElement( "B" ) );
	{
		File l_file( l_folder.Write( "empty.tmsh", Bytes().U32( 0 ).m_data ), File::eRead | File::eBinary );
		// A count of zero is a valid registry file, also for a manager that already holds meshes.
		EXPECT_TRUE( l_other.Load( l_file ) );
	}
}

TEST( MeshLoader, NamesMayNotLeaveTheFolder )
{
	TrivetTest::TempFolder l_folder;
	std::filesystem::create_directory( l_folder.Path() / "inner" );
	std::string l_inner = ( l_folder.Path() / "inner" ).string();

	// Covers a parent path, both kinds of slash, the bare parent folder and an empty name. The
	// backslash is refused on every platform, even where it is an ordinary character in file
	// names.
	for ( char const * l_szName : { "../evil", "a/b", "..", "x\\y", "" } )
	{
		SCOPED_TRACE( l_szName );
		TrivetTest::LogCapture l_log;
		std::shared_ptr< Mesh > l_pMesh = std::make_shared< Mesh >( nullptr, l_szName );
		EXPECT_FALSE( MeshLoader().SaveToFile( l_inner, l_pMesh ) );
		EXPECT_EQ( Errors( l_log ), std::vector< std::string >{ std::string( "MeshLoader :: SaveToFile - Mesh name [" ) + l_szName + "] can't name a file in " + l_inner } );
	}

	EXPECT_TRUE( std::filesystem::is_empty( l_folder.Path() / "inner" ) );
	// The only entry may be the inner folder itself; a file written through "../evil" would appear
	// here as a second one.
	EXPECT_EQ( std::distance( std::filesystem::directory_iterator( l_folder.Path() ), std::filesystem::directory_iterator() ), 1 );
	// A dot inside a name is allowed, so the refusals above are not a ban on dots.
	EXPECT_TRUE( MeshLoader().SaveToFile( l_inner, std::make_shared< Mesh >( nullptr, "fine.name" ) ) );
}

TEST( MeshLoader, LoadedSubmeshesFindTheirMaterials )
{
	TrivetTest::TempFolder l_folder;
	MaterialManager l_materials( nullptr );
	std::shared_ptr< Material > l_pMaterial = l_materials.CreateMaterial( "Mat", 1 );
	MeshManager l_manager( nullptr );
	std::string l_path = l_folder.Write( "m.tmsh", MeshFile( Fields() ) );

	std::shared_ptr< Mesh > l_pWithout = MeshLoader().LoadFromFile( &l_manager, l_path );
	ASSERT_TRUE( l_pWithout );
	// Without a material manager the load still succeeds: the material stays null and the name
	// from the file is kept on the submesh.
	EXPECT_FALSE( l_pWithout->GetSubmesh( 0 )->GetMaterial() );
	EXPECT_EQ( l_pWithout->GetSubmesh( 0 )->GetRecordedMaterialName(), "Mat" );

	// Set before the second load because the material is looked up while the file is being read.
	l_manager.SetMaterialManager( &l_materials );
	std::shared_ptr< Mesh > l_pWith = MeshLoader().LoadFromFile( &l_manager, l_path );
	ASSERT_TRUE( l_pWith );
	EXPECT_EQ( l_pWith->GetSubmesh( 0 )->GetMaterial(), l_pMaterial );
	Face const & l_face = *l_pWith->GetSubmesh( 0 )->GetSmoothGroup( 0 )->GetFace( 0 );
	EXPECT_EQ( l_face[2].GetIndex(), 2u );
	EXPECT_EQ( l_face[1].GetNormal(), P3( 3.0f, 4.0f, 5.0f ) );
	EXPECT_EQ( l_face[2].GetTexCoord()[1], 23.0f );

	// The registry form looks materials up the same way.
	File l_file( l_folder.Write( "all.tmsh", Bytes().U32( 1 ).m_data + MeshFile( Fields() ) ), File::eRead | File::eBinary );
	// Works with the name M because the two loads above registered nothing; a registered M would
	// have made this record a dropped duplicate.
	ASSERT_TRUE( l_manager.Load( l_file ) );
	EXPECT_EQ( l_manager.GetElementByName( "M" )->GetSubmesh( 0 )->GetMaterial(), l_pMaterial );
}

TEST( MeshLoader, EmptySubmeshesAndGroupsRoundTrip )
{
	// Submeshes with no point and no group, groups with no face, and the three kinds of material name: none,
	// the default one and an own one.
	Bytes l_bytes;
	l_bytes.Str( "E" ).U32( 0 ).U32( 4 );
	// The smallest possible submesh: an empty material name, no points and no groups, 12 bytes in
	// all.
	l_bytes.Str( "" ).U32( 0 ).U32( 0 );
	l_bytes.Str( Submesh::DefaultMaterialName ).U32( 0 ).U32( 2 ).U32( 7 ).U32( 0 ).U32( 9 ).U32( 0 );
	l_bytes.Str( "Mat" ).U32( 3 );

	for ( float l_f : { 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f } )
	{
		l_bytes.F32( l_f );
	}

	// Three groups begin here: ID 1 without faces, then ID 2 with one face using points 0, 1, 2.
	// ID 3 follows only after that face's floats, because a group's faces come directly behind its
	// header.
	l_bytes.U32( 3 ).U32( 1 ).U32( 0 ).U32( 2 ).U32( 1 ).U32( 0 ).U32( 1 ).U32( 2 );

	for ( int i = 0; i < 24; ++i )
	{
		l_bytes.F32( float( i ) );
	}

	l_bytes.U32( 3 ).U32( 0 );
	l_bytes.Str( "" ).U32( 0 ).U32( 0 );

	TrivetTest::TempFolder l_folder;
	std::shared_ptr< Mesh > l_pMesh = MeshLoader().LoadFromFile( nullptr, l_folder.Write( "in.tmsh", l_bytes.m_data ) );
	ASSERT_TRUE( l_pMesh );
	ASSERT_EQ( l_pMesh->GetNbSubmeshes(), 4u );
	struct Expected
	{
		std::string m_strMaterial;
		uint32_t m_uiPoints;
		// Pairs of group ID and number of faces, in file order.
		std::vector< std::pair< uint32_t, uint32_t > > m_groups;
	};
	std::vector< Expected > const l_expected =
	{
		{ "", 0, {} },
		{ Submesh::DefaultMaterialName, 0, { { 7, 0 }, { 9, 0 } } },
		{ "Mat", 3, { { 1, 0 }, { 2, 1 }, { 3, 0 } } },
		{ "", 0, {} },
	};

	for ( uint32_t s = 0; s < l_expected.size(); ++s )
	{
		SCOPED_TRACE( "submesh " + std::to_string( s ) );
		Submesh const & l_submesh = *l_pMesh->GetSubmesh( s );
		EXPECT_EQ( l_submesh.GetRecordedMaterialName(), l_expected[s].m_strMaterial );
		EXPECT_FALSE( l_submesh.GetMaterial() );
		EXPECT_EQ( l_submesh.GetNbPoints(), l_expected[s].m_uiPoints );
		ASSERT_EQ( l_submesh.GetNbSmoothGroups(), l_expected[s].m_groups.size() );

		for ( uint32_t g = 0; g < l_expected[s].m_groups.size(); ++g )
		{
			EXPECT_EQ( l_submesh.GetSmoothGroup( g )->GetGroupID(), l_expected[s].m_groups[g].first );
			EXPECT_EQ( l_submesh.GetSmoothGroup( g )->GetNbFaces(), l_expected[s].m_groups[g].second );
		}
	}

	// The mesh's box spans the points of the one submesh that has some.
	l_pMesh->ComputeContainers();
	// The maximum is taken per axis: x comes from the point (1, 0, 0) and y from (0, 1, 0), so the
	// corner is not itself one of the points.
	EXPECT_EQ( l_pMesh->GetSubmesh( 2 )->GetCubeBox().GetMax(), P3( 1.0f, 1.0f, 0.0f ) );
	// A submesh without points has its box maximum at the origin.
	EXPECT_EQ( static_cast< Submesh const & >( *l_pMesh->GetSubmesh( 0 ) ).GetCubeBox().GetMax(), P3( 0.0f, 0.0f, 0.0f ) );

	ASSERT_TRUE( MeshLoader().SaveToFile( l_folder.Path().string(), l_pMesh ) );
	// An empty material name must come back empty and not as the default name. The boxes computed
	// above must not affect the written bytes either.
	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_folder.File( "E.tmsh" ) ), l_bytes.m_data );
}

TEST( MeshLoader, CountsBeyondTheBytesAreRefused )
{
	struct Case
	{
		char const * m_szName;
		//! The record of mesh B, whose count claims one record more than follows.
		std::string m_strRecord;
		//! The reason, with offsets counted from the start of the record.
		std::string m_strReason;
		// Kept apart from the text because the same record is read at two places, which changes
		// the offset but not the number of bytes left.
		uint32_t m_uiOffset;
	};
	// Submeshes: the header takes 4 + 1 + 4 + 4 = 13 bytes and two records of 12 follow, 24 where
	// three need 36. Groups: 12 more bytes up to the group count make 25, and two groups of 8
	// leave 16 where three need 24.
	std::vector< Case > const l_cases =
	{
		{ "submeshes", Bytes().Str( "B" ).U32( 0 ).U32( 3 ).Str( "" ).U32( 0 ).U32( 0 ).Str( "" ).U32( 0 ).U32( 0 ).m_data, "submesh count 3 needs at least 36 bytes, 24 left at offset ", 13 },
		{ "groups", Bytes().Str( "B" ).U32( 0 ).U32( 1 ).Str( "" ).U32( 0 ).U32( 3 ).U32( 1 ).U32( 0 ).U32( 2 ).U32( 0 ).m_data, "group count 3 needs at least 24 bytes, 16 left at offset ", 25 },
	};
	TrivetTest::TempFolder l_folder;
	std::string const l_strA = Bytes().Str( "A" ).U32( 0 ).U32( 1 ).Str( "" ).U32( 0 ).U32( 1 ).U32( 5 ).U32( 0 ).m_data;

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		TrivetTest::LogCapture l_log;
		std::string l_path = l_folder.Write( "b.tmsh", l_case.m_strRecord );
		EXPECT_FALSE( MeshLoader().LoadFromFile( nullptr, l_path ) );
		EXPECT_EQ( Errors( l_log ), std::vector< std::string >{ "MeshLoader :: LoadFromFile - Can't read mesh file " + l_path + ": " + l_case.m_strReason + std::to_string( l_case.m_uiOffset ) } );

		// In a registry file after mesh A: the meshes held before and A stay, B is not registered.
		l_log.Clear();
		MeshManager l_manager( nullptr );
		l_manager.CreateMesh( "Z", {}, {}, eCustom );
		std::string l_registry = l_folder.Write( "all.tmsh", Bytes().U32( 2 ).m_data + l_strA + l_case.m_strRecord );
		{
			File l_file( l_registry, File::eRead | File::eBinary );
			EXPECT_FALSE( l_manager.Load( l_file ) );
		}

		// Inside the registry the record starts after the mesh count and mesh A, at 4 + 33 = 37,
		// so the offsets become 50 and 62. B is last in the file, which is why the bytes left stay
		// the same.
		EXPECT_EQ( Errors( l_log ), std::vector< std::string >{ "MeshManager :: Load - Can't read mesh file " + l_registry + ": " + l_case.m_strReason + std::to_string( 4 + l_strA.size() + l_case.m_uiOffset ) } );
		// Z from before the load and A from the file: a failure part way through does not undo
		// what was already registered.
		EXPECT_EQ( l_manager.GetElementCount(), 2u );
		EXPECT_TRUE( l_manager.HasElement( "Z" ) );
		ASSERT_TRUE( l_manager.HasElement( "A" ) );
		std::shared_ptr< Mesh > l_pA = l_manager.GetElementByName( "A" );
		ASSERT_EQ( l_pA->GetNbSubmeshes(), 1u );
		ASSERT_EQ( l_pA->GetSubmesh( 0 )->GetNbSmoothGroups(), 1u );
		EXPECT_EQ( l_pA->GetSubmesh( 0 )->GetSmoothGroup( 0 )->GetGroupID(), 5u );
	}
}
