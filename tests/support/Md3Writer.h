/*
 * Builds an MD3 model in memory as a byte string. Fill in the counts and surfaces, or take Sample
 * or Grid, then call Bytes, which writes the header, frames, tags and surfaces one after another.
 * Offsets are computed from the counts before the data is appended, so a block's layout and its
 * offset formula must change together. The two override fields write a count that disagrees with
 * the data.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TrivetTest
{
	// Bytes derives the vertex count from m_arrayVertices and m_iFrames, so m_iFrames must not be
	// zero and each frame must hold the same number of vertices.
	struct Md3Surface
	{
		std::string m_strName;
		//! x, y, z of each vertex, frame after frame.
		std::vector< int16_t > m_arrayVertices;
		// u, v of each vertex, once for all frames. Bytes reserves two floats per vertex; another
		// length would shift the vertices away from their offset.
		std::vector< float > m_arrayTexCoords;
		std::vector< int32_t > m_arrayTriangles;
		int32_t m_iFrames = 1;
	};

	//! Builds MD3 files: header, frames, tags, then the surfaces.
	struct Md3Writer
	{
		int32_t m_iVersion = 15;
		char const * m_szIdent = "IDP3";
		int32_t m_iFrames = 1;
		int32_t m_iTags = 0;
		std::vector< Md3Surface > m_arraySurfaces;
		//! When not negative, replaces the first surface's triangle count.
		int32_t m_iTriangleCount = -1;
		//! When not negative, replaces the frame count of the header only.
		int32_t m_iHeaderFrames = -1;

		// Copies the value's memory as it is, so T must be a plain type, and the exact type passed
		// sets the field's width.
		template< typename T > static void Put( std::string & p_strBytes, T const & p_value )
		{
			p_strBytes.append( reinterpret_cast< char const * >( &p_value ), sizeof( T ) );
		}

		static void PutName( std::string & p_strBytes, std::string const & p_strName, size_t p_uiWidth )
		{
			// Cuts to one less than the width, so at least one zero byte ends the name: "frame" in
			// 16 bytes is 5 letters and 11 zeros.
			std::string l_strField = p_strName.substr( 0, p_uiWidth - 1 );
			l_strField.resize( p_uiWidth, '\0' );
			p_strBytes += l_strField;
		}

		std::string Bytes()const
		{
			std::string l_strBytes;
			l_strBytes.append( m_szIdent, 4 );
			Put( l_strBytes, m_iVersion );
			PutName( l_strBytes, "model", 64 );
			Put( l_strBytes, int32_t( 0 ) );
			Put( l_strBytes, m_iHeaderFrames >= 0 ? m_iHeaderFrames : m_iFrames );
			Put( l_strBytes, m_iTags );
			Put( l_strBytes, int32_t( m_arraySurfaces.size() ) );
			Put( l_strBytes, int32_t( 0 ) );
			// 108 is the header's size: 4 + 4 + 64 bytes, five ints and four offsets. With
			// m_iFrames 2 and m_iTags 1, frames start at 108, tags at 220 and surfaces at 444.
			int32_t l_iFramesOffset = 108;
			int32_t l_iTagsOffset = l_iFramesOffset + 56 * m_iFrames;
			int32_t l_iSurfacesOffset = l_iTagsOffset + 112 * m_iFrames * m_iTags;
			Put( l_strBytes, l_iFramesOffset );
			Put( l_strBytes, l_iTagsOffset );
			Put( l_strBytes, l_iSurfacesOffset );
			Put( l_strBytes, int32_t( 0 ) );

			for ( int32_t f = 0; f < m_iFrames; ++f )
			{
				for ( float l_fValue : { -1.f, -1.f, -1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 2.f } )
				{
					Put( l_strBytes, l_fValue );
				}

				PutName( l_strBytes, "frame", 16 );
			}

			for ( int32_t t = 0; t < m_iFrames * m_iTags; ++t )
			{
				PutName( l_strBytes, "tag_head", 64 );

				for ( float l_fValue : { 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f } )
				{
					Put( l_strBytes, l_fValue );
				}
			}

			bool l_bFirst = true;

			for ( Md3Surface const & l_surface : m_arraySurfaces )
			{
				int32_t l_iVertices = int32_t( l_surface.m_arrayVertices.size() / 3 / size_t( l_surface.m_iFrames ) );
				int32_t l_iTriangles = int32_t( l_surface.m_arrayTriangles.size() / 3 );
				// Offsets count from the surface's own start. One triangle, three vertices and two
				// frames put the triangles at 176, texture coordinates at 188, vertices at 212 and
				// the end at 260.
				int32_t l_iShaderOffset = 108;
				int32_t l_iTriangleOffset = l_iShaderOffset + 68;
				int32_t l_iTexOffset = l_iTriangleOffset + 12 * l_iTriangles;
				int32_t l_iVertexOffset = l_iTexOffset + 8 * l_iVertices;
				int32_t l_iEnd = l_iVertexOffset + 8 * l_iVertices * l_surface.m_iFrames;
				std::string l_strSurface = "IDP3";
				PutName( l_strSurface, l_surface.m_strName, 64 );
				Put( l_strSurface, int32_t( 0 ) );
				Put( l_strSurface, l_surface.m_iFrames );
				Put( l_strSurface, int32_t( 1 ) );
				Put( l_strSurface, l_iVertices );
				// Only the written count changes; the offsets still follow the real triangles.
				Put( l_strSurface, l_bFirst && m_iTriangleCount >= 0 ? m_iTriangleCount : l_iTriangles );

				for ( int32_t l_iValue : { l_iTriangleOffset, l_iShaderOffset, l_iTexOffset, l_iVertexOffset, l_iEnd } )
				{
					Put( l_strSurface, l_iValue );
				}

				PutName( l_strSurface, "shader", 64 );
				Put( l_strSurface, int32_t( 0 ) );

				for ( int32_t l_iIndex : l_surface.m_arrayTriangles )
				{
					Put( l_strSurface, l_iIndex );
				}

				for ( float l_fValue : l_surface.m_arrayTexCoords )
				{
					Put( l_strSurface, l_fValue );
				}

				for ( size_t v = 0; v < l_surface.m_arrayVertices.size(); v += 3 )
				{
					Put( l_strSurface, l_surface.m_arrayVertices[v] );
					Put( l_strSurface, l_surface.m_arrayVertices[v + 1] );
					Put( l_strSurface, l_surface.m_arrayVertices[v + 2] );
					// Fills the vertex up to the 8 bytes that the offset formulas count.
					Put( l_strSurface, int16_t( 0 ) );
				}

				l_strBytes += l_strSurface;
				l_bFirst = false;
			}

			return l_strBytes;
		}

		//! Two surfaces of two frames and three vertices each, one tag per frame.
		static Md3Writer Sample()
		{
			Md3Writer l_writer;
			l_writer.m_iFrames = 2;
			l_writer.m_iTags = 1;
			Md3Surface l_head{ "h_head", { 64, -128, 32, 128, 0, 0, 0, 128, 0, 64, -128, 96, 128, 0, 64, 0, 128, 64 }, { 0.25f, 0.75f, 1.0f, 0.0f, 0.0f, 1.0f }, { 0, 1, 2 }, 2 };
			Md3Surface l_body{ "u_body", { -64, 0, 0, 0, -64, 0, 0, 0, -64, -64, 0, 64, 0, -64, 64, 0, 0, 0 }, { 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f }, { 0, 2, 1 }, 2 };
			l_writer.m_arraySurfaces = { l_head, l_body };
			return l_writer;
		}

		//! A larger model: a grid of quads over many frames.
		static Md3Writer Grid( int p_iSide, int p_iFrames )
		{
			Md3Writer l_writer;
			l_writer.m_iFrames = p_iFrames;
			l_writer.m_iTags = 3;
			Md3Surface l_surface;
			l_surface.m_strName = "grid";
			l_surface.m_iFrames = p_iFrames;

			for ( int f = 0; f < p_iFrames; ++f )
			{
				for ( int y = 0; y < p_iSide; ++y )
				{
					for ( int x = 0; x < p_iSide; ++x )
					{
						// x * 16 must fit int16_t, so the side can be at most 2048.
						l_surface.m_arrayVertices.insert( l_surface.m_arrayVertices.end(), { int16_t( x * 16 ), int16_t( y * 16 ), int16_t( ( x * y + f ) % 200 ) } );
					}
				}
			}

			for ( int y = 0; y < p_iSide; ++y )
			{
				for ( int x = 0; x < p_iSide; ++x )
				{
					l_surface.m_arrayTexCoords.push_back( float( x ) / float( p_iSide ) );
					l_surface.m_arrayTexCoords.push_back( float( y ) / float( p_iSide ) );
				}
			}

			for ( int y = 0; y + 1 < p_iSide; ++y )
			{
				for ( int x = 0; x + 1 < p_iSide; ++x )
				{
					int32_t l_i = y * p_iSide + x;
					// Two triangles per quad. With a side of 3, the quad at l_i 0 gives 0, 1, 3
					// and 1, 4, 3.
					l_surface.m_arrayTriangles.insert( l_surface.m_arrayTriangles.end(), { l_i, l_i + 1, l_i + p_iSide, l_i + 1, l_i + p_iSide + 1, l_i + p_iSide } );
				}
			}

			l_writer.m_arraySurfaces = { l_surface };
			return l_writer;
		}
	};
}
