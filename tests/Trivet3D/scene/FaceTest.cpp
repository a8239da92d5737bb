/*
 * Checks a single face: three corners copied from points, flat and smooth normals and tangents, a
 * cached centre, and its binary and text forms. Setters store values in the face or its corners,
 * and SetFlatNormals or SetSmoothNormals then copies the face's values to the corners not flagged
 * manual. The centre is kept until a corner is reached through a non-constant access, so several
 * tests go through a constant reference to leave the cache as it is. Save and Write start with the
 * corner indices, while Load and Read expect to begin just after them.
 */
#include "Trivet3D/scene/Face.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "trivetutils/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using Trivet3D::Face;
using Trivet3D::IdPoint3r;
using Trivet3D::Vertex;
using Trivet::Utils::File;
typedef Trivet::Math::Point< float, 3 > P3;
typedef Trivet::Math::Point< float, 2 > P2;

namespace
{
	// Copies the bytes out, since the offset need not be aligned for T. Nothing checks the range
	// here: the caller must first make sure that p_offset + sizeof( T ) fits in the string.
	template< typename T >
	T ReadAt( std::string const & p_bytes, size_t p_offset )
	{
		T l_value{};
		std::memcpy( &l_value, p_bytes.data() + p_offset, sizeof( T ) );
		return l_value;
	}

	// Builds a face whose values differ by corner: corner i has normal (i, 1, 2), tangent (3, i,
	// 4) and texture coordinates (i / 2, 0.25). The indices 4, 9 and 2 are out of order, so a
	// sorted or renumbered output would show. The normals are not of unit length, which lets the
	// record test see whether loading normalises them.
	Face MakeFace()
	{
		Face l_face( IdPoint3r( 0.0, 0.0, 0.0, 4 ), IdPoint3r( 1.0, 0.0, 0.0, 9 ), IdPoint3r( 0.0, 1.0, 0.0, 2 ) );

		for ( uint32_t i = 0; i < 3; ++i )
		{
			float l_f = float( i );
			l_face.SetVertexNormal( i, l_f, 1.0f, 2.0f );
			l_face.SetVertexTangent( i, 3.0f, l_f, 4.0f );
			l_face.SetVertexTexCoords( i, l_f * 0.5f, 0.25f );
		}

		return l_face;
	}
}

TEST( Face, CornersCopyThePoints )
{
	IdPoint3r l_a( 1.0, 2.0, 3.0, 4 );
	Face l_face( l_a, IdPoint3r( 4.0, 5.0, 6.0, 9 ), IdPoint3r( 7.0, 8.0, 9.0, 2 ) );
	Face const & l_const = l_face;
	EXPECT_EQ( l_const.GetVertex( 0 ).GetCoords(), P3( 1.0f, 2.0f, 3.0f ) );
	EXPECT_EQ( l_const[1].GetIndex(), 9u );
	EXPECT_EQ( l_const[2].GetIndex(), 2u );
	// The constructor takes positions and indices only; the face's normals stay zero until they
	// are set or computed.
	EXPECT_EQ( l_const.GetFlatNormal(), P3() );
	EXPECT_EQ( l_const.GetSmoothNormal( 2 ), P3() );

	// The corner is a copy: moving the point afterwards changes nothing.
	l_a[0] = 10.0f;
	EXPECT_EQ( l_const.GetVertex( 0 ).GetCoords()[0], 1.0f );
}

TEST( Face, CentreIsRecomputedAfterANonConstantAccess )
{
	Face l_face( IdPoint3r( 0.0, 0.0, 0.0 ), IdPoint3r( 3.0, 0.0, 0.0 ), IdPoint3r( 0.0, 3.0, 0.0 ) );
	// The mean of the corners: (0 + 3 + 0) / 3 on x and (0 + 0 + 3) / 3 on y. This first call
	// fills the cache.
	EXPECT_EQ( l_face.GetFaceCenter(), P3( 1.0f, 1.0f, 0.0f ) );

	// A constant access keeps the cached value, even when the corner was moved behind its back.
	Face const & l_const = l_face;
	// The cast is needed to move the corner without calling the non-constant GetVertex, which
	// would drop the cached centre.
	const_cast< Vertex & >( l_const.GetVertex( 1 ) ).SetCoords( 6.0f, 0.0f, 0.0f );
	EXPECT_EQ( l_face.GetFaceCenter(), P3( 1.0f, 1.0f, 0.0f ) );

	// The same coordinates again; only the access differs. The new mean on x is (0 + 6 + 0) / 3 =
	// 2.
	l_face.GetVertex( 1 ).SetCoords( 6.0f, 0.0f, 0.0f );
	EXPECT_EQ( l_face.GetFaceCenter(), P3( 2.0f, 1.0f, 0.0f ) );
}

TEST( Face, CopiesAndAssignmentsTakeTheCachedCentre )
{
	Face l_face( IdPoint3r( 0.0, 0.0, 0.0 ), IdPoint3r( 3.0, 0.0, 0.0 ), IdPoint3r( 0.0, 3.0, 0.0 ) );
	EXPECT_EQ( l_face.GetFaceCenter(), P3( 1.0f, 1.0f, 0.0f ) );
	Face const & l_const = l_face;
	const_cast< Vertex & >( l_const.GetVertex( 1 ) ).SetCoords( 6.0f, 0.0f, 0.0f );

	// The cached value goes with the face, stale as it is, until a non-constant access.
	Face l_copy( l_face );
	Face l_assigned;
	// Asking here gives the assignee a cached centre of its own, which the assignment must
	// replace.
	EXPECT_EQ( l_assigned.GetFaceCenter(), P3() );
	l_assigned = l_face;
	for ( Face * l_pFace : { &l_copy, &l_assigned } )
	{
		SCOPED_TRACE( l_pFace == &l_copy ? "copy" : "assigned" );
		EXPECT_EQ( static_cast< Face const & >( *l_pFace ).GetFaceCenter(), P3( 1.0f, 1.0f, 0.0f ) );
		// The result is dropped on purpose: the non-constant access alone makes the next
		// GetFaceCenter recompute, now with the corner at x = 6.
		l_pFace->GetVertex( 0 );
		EXPECT_EQ( l_pFace->GetFaceCenter(), P3( 2.0f, 1.0f, 0.0f ) );
	}

	// A face whose centre was never asked for gives an assignee one to recompute.
	Face l_fresh( IdPoint3r( 3.0, 0.0, 0.0 ), IdPoint3r( 3.0, 3.0, 0.0 ), IdPoint3r( 0.0, 3.0, 0.0 ) );
	// The assignee holds (2, 1, 0) in its cache at this point. Keeping it would be wrong, so the
	// assignment must also pass on that the centre is not computed.
	l_assigned = l_fresh;
	EXPECT_EQ( l_assigned.GetFaceCenter(), P3( 2.0f, 2.0f, 0.0f ) );
}

TEST( Face, SettersNormalise )
{
	Face l_face;
	l_face.SetSmoothNormal( 1, P3( 0.0f, 0.0f, 2.0f ) );
	EXPECT_EQ( l_face.GetSmoothNormal( 1 ), P3( 0.0f, 0.0f, 1.0f ) );
	// A zero vector has no direction, and it must come out as zero rather than as a division by
	// its length.
	l_face.SetSmoothNormal( 1, P3() );
	EXPECT_EQ( l_face.GetSmoothNormal( 1 ), P3() );
	// The length is 5, so the result is (3 / 5, 4 / 5, 0).
	l_face.SetFlatTangent( P3( 3.0f, 4.0f, 0.0f ) );
	EXPECT_EQ( l_face.GetFlatTangent(), P3( 0.6f, 0.8f, 0.0f ) );
}

TEST( Face, ModesLeaveManualCornersAlone )
{
	Face l_face;
	l_face.SetFlatNormal( P3( 0.0f, 0.0f, 1.0f ) );
	l_face.SetFlatTangent( P3( 1.0f, 0.0f, 0.0f ) );
	l_face.SetSmoothNormal( 0, P3( 0.0f, 1.0f, 0.0f ) );
	l_face.SetSmoothNormal( 2, P3( 1.0f, 0.0f, 0.0f ) );
	// The last argument flags the corner as manual. Its smooth normal is left at zero, so either
	// mode overwriting it would be noticed.
	l_face.SetVertexNormal( 1, 0.0f, -1.0f, 0.0f, true );

	l_face.SetFlatNormals();
	EXPECT_EQ( l_face[0].GetNormal(), P3( 0.0f, 0.0f, 1.0f ) );
	EXPECT_EQ( l_face[0].GetTangent(), P3( 1.0f, 0.0f, 0.0f ) );
	EXPECT_EQ( l_face[1].GetNormal(), P3( 0.0f, -1.0f, 0.0f ) );
	// Corner 2 takes the flat normal here although it has a smooth normal of its own, which comes
	// back with the other mode.
	EXPECT_EQ( l_face[2].GetNormal(), P3( 0.0f, 0.0f, 1.0f ) );

	l_face.SetSmoothNormals();
	EXPECT_EQ( l_face[0].GetNormal(), P3( 0.0f, 1.0f, 0.0f ) );
	EXPECT_EQ( l_face[1].GetNormal(), P3( 0.0f, -1.0f, 0.0f ) );
	EXPECT_EQ( l_face[2].GetNormal(), P3( 1.0f, 0.0f, 0.0f ) );
}

TEST( Face, CopiesAreIndependentAndCounted )
{
	uint64_t const l_uiFaces = Face::FacesCount;
	uint64_t const l_uiVertices = Vertex::Count;
	{
		// Temporaries made while returning the face must give their counts back, or the totals
		// below would be too high.
		Face l_face = MakeFace();
		Face l_copy( l_face );
		EXPECT_EQ( Face::FacesCount, l_uiFaces + 2 );
		EXPECT_EQ( Vertex::Count, l_uiVertices + 6 );
		l_copy.SetVertexTexCoords( 0, 9.0f, 9.0f );
		EXPECT_EQ( l_face[0].GetTexCoord(), P2( 0.0f, 0.25f ) );

		Face l_assigned;
		l_assigned = l_face;
		EXPECT_EQ( l_assigned[1].GetIndex(), 9u );
		// Corner 2 of MakeFace has tangent (3, 2, 4), so the assignment carried the corner's
		// vectors as well as its index.
		EXPECT_EQ( l_assigned[2].GetTangent(), P3( 3.0f, 2.0f, 4.0f ) );
	}
	EXPECT_EQ( Face::FacesCount, l_uiFaces );
	EXPECT_EQ( Vertex::Count, l_uiVertices );
}

TEST( Face, ValuePointsWriteTheFaceAndStayWithIt )
{
	Face l_face;
	// These references point into the face itself, so what is written through them is what the
	// next SetSmoothNormals or SetFlatNormals hands to the corners.
	P3 & l_ptSmooth = l_face.GetSmoothNormal( 1 );
	P3 & l_ptFlat = l_face.GetFlatTangent();
	l_ptSmooth = P3( 0.0f, 1.0f, 0.0f );
	l_ptFlat[0] = 1.0f;
	l_face.SetSmoothNormals();
	EXPECT_EQ( l_face[1].GetNormal(), P3( 0.0f, 1.0f, 0.0f ) );
	l_face.SetFlatNormals();
	EXPECT_EQ( l_face[2].GetTangent(), P3( 1.0f, 0.0f, 0.0f ) );

	// Assignment keeps the points and gives them the other's values; a copy has values of its own.
	Face l_other = MakeFace();
	l_other.SetSmoothNormal( 1, P3( 0.0f, 0.0f, 3.0f ) );
	l_face = l_other;
	EXPECT_EQ( &l_face.GetSmoothNormal( 1 ), &l_ptSmooth );
	EXPECT_EQ( l_ptSmooth, P3( 0.0f, 0.0f, 1.0f ) );
	// The other face never had a flat tangent, so the 1 written earlier is replaced by zero.
	EXPECT_EQ( l_ptFlat, P3() );
	Face l_copy( l_face );
	// A write through the reference bypasses the setter, so the length stays 5 instead of becoming
	// 1.
	l_copy.GetSmoothNormal( 1 )[2] = 5.0f;
	EXPECT_EQ( l_ptSmooth, P3( 0.0f, 0.0f, 1.0f ) );
	EXPECT_EQ( l_copy.GetSmoothNormal( 1 ), P3( 0.0f, 0.0f, 5.0f ) );

	// The centre, read through a constant face, is the same point each time.
	Face const & l_const = l_copy;
	EXPECT_EQ( &l_const.GetFaceCenter(), &l_const.GetFaceCenter() );
	// The face began with default corners; this centre shows that the positions came along through
	// both the assignment and the copy.
	EXPECT_EQ( l_const.GetFaceCenter(), P3( 1.0f / 3.0f, 1.0f / 3.0f, 0.0f ) );
}

TEST( Face, BinaryRecordRoundTrip )
{
	TrivetTest::TempFolder l_folder;
	std::string l_path = l_folder.File( "face.bin" );
	Face l_face = MakeFace();
	{
		// The inner scope closes the file before its bytes are read back.
		File l_file( l_path, File::eWrite | File::eBinary );
		ASSERT_TRUE( l_face.Save( l_file ) );
	}

	std::string l_bytes = TrivetTest::TempFolder::ReadAll( l_path );
	// Three indices take 12 bytes, three normals 36, three tangents 36 and three pairs of texture
	// coordinates 24. The later offsets rely on this size, hence the assertion that stops the
	// test.
	ASSERT_EQ( l_bytes.size(), 108u );
	EXPECT_EQ( ReadAt< uint32_t >( l_bytes, 0 ), 4u );
	EXPECT_EQ( ReadAt< uint32_t >( l_bytes, 4 ), 9u );
	EXPECT_EQ( ReadAt< uint32_t >( l_bytes, 8 ), 2u );
	// Normal of corner 1, tangent of corner 2, texture coordinates of corner 2.
	EXPECT_EQ( ReadAt< float >( l_bytes, 24 ), 1.0f );
	EXPECT_EQ( ReadAt< float >( l_bytes, 28 ), 1.0f );
	// The tangents start at byte 48, so corner 2's is at 72 and its y, which MakeFace set to 2, is
	// 4 bytes on.
	EXPECT_EQ( ReadAt< float >( l_bytes, 72 + 4 ), 2.0f );
	EXPECT_EQ( ReadAt< float >( l_bytes, 100 ), 1.0f );
	EXPECT_EQ( ReadAt< float >( l_bytes, 104 ), 0.25f );

	// The reader takes what follows the indices.
	Face l_loaded;
	{
		File l_file( l_path, File::eRead | File::eBinary );
		ASSERT_TRUE( l_file.Seek( 12 ) );
		ASSERT_TRUE( l_loaded.Load( l_file, nullptr ) );
	}

	for ( uint32_t i = 0; i < 3; ++i )
	{
		SCOPED_TRACE( i );
		EXPECT_EQ( l_loaded[i].GetNormal(), l_face[i].GetNormal() );
		EXPECT_EQ( l_loaded[i].GetTangent(), l_face[i].GetTangent() );
		EXPECT_EQ( l_loaded[i].GetTexCoord(), l_face[i].GetTexCoord() );
		// Stored as read, not normalised.
		EXPECT_EQ( l_loaded.GetSmoothNormal( i ), l_face[i].GetNormal() );
		EXPECT_EQ( l_loaded.GetSmoothTangent( i ), l_face[i].GetTangent() );
	}

	// A record cut short fails.
	{
		File l_file( l_path, File::eRead | File::eBinary );
		// One byte too far leaves 95 of the 96 bytes that Load needs.
		ASSERT_TRUE( l_file.Seek( 13 ) );
		EXPECT_FALSE( l_loaded.Load( l_file, nullptr ) );
	}
}

TEST( Face, TextForm )
{
	TrivetTest::TempFolder l_folder;
	std::string l_path = l_folder.File( "face.txt" );
	{
		File l_file( l_path, File::eWrite );
		ASSERT_TRUE( MakeFace().Write( l_file ) );
	}

	EXPECT_EQ( TrivetTest::TempFolder::ReadAll( l_path ),
		"\t\t\t\tface 4 9 2\n"
		"\t\t\t\tuv 0.000000 0.250000 0.500000 0.250000 1.000000 0.250000\n"
		"\t\t\t\tnormals 0.000000 1.000000 2.000000 1.000000 1.000000 2.000000 2.000000 1.000000 2.000000\n"
		"\t\t\t\ttangents 3.000000 0.000000 4.000000 3.000000 1.000000 4.000000 3.000000 2.000000 4.000000\n" );
}

TEST( Face, ReadValueLines )
{
	// One text to read and what must come of it. The lines hold the texture coordinates, the
	// normals and the tangents, in that order.
	struct Case
	{
		char const * m_szName;
		char const * m_szText;
		bool m_bResult;
		std::vector< std::string > m_arrayMessages;
		// The u expected on corner 1. It stays 0 when the first line is refused, which also tells
		// the two failing cases apart.
		float m_fU1;
	};
	Case const l_cases[] =
	{
		{ "exact", "0 0 1 0 1 1\n0 0 1 0 0 1 0 0 1\n1 0 0 1 0 0 1 0 0\n", true, {}, 1.0f },
		{ "seven values", "9 0 0 1 0 1 1\n0 0 1 0 0 1 0 0 1\n1 0 0 1 0 0 1 0 0\n", true, { "***WARNING*** More arguments than needed, keeping only the last ones" }, 1.0f },
		{ "five values", "0 0 1 0 1\n0 0 1 0 0 1 0 0 1\n1 0 0 1 0 0 1 0 0\n", false, { "***ERROR*** Wrong number of args" }, 0.0f },
		{ "no tangents", "0 0 1 0 1 1\n0 0 1 0 0 1 0 0 1\n", false, {}, 1.0f },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		TrivetTest::TempFolder l_folder;
		std::string l_path = l_folder.Write( "face.txt", l_case.m_szText );
		TrivetTest::LogCapture l_log;
		Face l_face;
		// Corner 0 gets a normal that no text contains, so a failed read that still touched the
		// normals would show.
		l_face.SetSmoothNormal( 0, P3( 0.0f, 1.0f, 0.0f ) );
		l_face.SetVertexNormal( 0, 0.0f, 1.0f, 0.0f );
		File l_file( l_path, File::eRead );
		EXPECT_EQ( l_face.Read( l_file, nullptr ), l_case.m_bResult );
		EXPECT_EQ( l_log.Messages(), l_case.m_arrayMessages );
		// With seven values the leading 9 is dropped and the last six are used, so corner 1 still
		// reads (1, 0).
		EXPECT_EQ( l_face[1].GetTexCoord(), P2( l_case.m_fU1, 0.0f ) );

		// The case without tangents enters neither branch: it fails, but its texture coordinates
		// have already been taken.
		if ( l_case.m_bResult )
		{
			EXPECT_EQ( l_face.GetFlatNormal(), P3( 0.0f, 0.0f, 1.0f ) );
			EXPECT_EQ( l_face.GetFlatTangent(), P3( 1.0f, 0.0f, 0.0f ) );
		}
		else if ( l_case.m_fU1 == 0.0f )
		{
			// Nothing past the failing line: normals untouched, the flat normal from the smooth ones.
			EXPECT_EQ( l_face[0].GetNormal(), P3( 0.0f, 1.0f, 0.0f ) );
			EXPECT_EQ( l_face.GetFlatNormal(), P3( 0.0f, 1.0f, 0.0f ) );
		}
	}
}
