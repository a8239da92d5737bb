/*
 * Turns the bytes of an MD2 file into one staged mesh, material, node and geometry, and commits
 * them to the scene only once the whole model has been read. _import opens the file and passes a
 * ModelReader to _readModel, which checks the header first, then loads texture coordinates and
 * triangles, then the first frame's points, and last builds the faces, since these need all three.
 * Errors in the data are left in the reader and logged by _import; triangles with bad indices and
 * a missing texture only cause warnings.
 */
#include "Md2Loader/Md2Loader.h"

#include "ImporterCommon/ImportSession.h"
#include "ImporterCommon/ModelFiles.h"
#include "ImporterCommon/ModelReader.h"

#include "Trivet3D/main/Logger.h"

#include <vector>

using namespace Trivet;

namespace Trivet3D
{
	namespace
	{
		// The members stand in file order and all have the same type, because _readModel fills
		// them by position through a pointer to the first. Reordering, inserting or resizing one
		// shifts every later value.
		struct Header
		{
			int32_t m_iIdent;
			int32_t m_iVersion;
			int32_t m_iSkinWidth;
			int32_t m_iSkinHeight;
			int32_t m_iFrameSize;
			int32_t m_iNbSkins;
			int32_t m_iNbVertices;
			int32_t m_iNbTexCoords;
			int32_t m_iNbTriangles;
			int32_t m_iNbGlCommands;
			int32_t m_iNbFrames;
			int32_t m_iSkinsOffset;
			int32_t m_iTexCoordsOffset;
			int32_t m_iTrianglesOffset;
			int32_t m_iFramesOffset;
			int32_t m_iGlCommandsOffset;
			int32_t m_iEndOffset;
		};

		//! p_iCount items of p_uiShorts 16-bit values each, from p_iOffset into p_arrayValues; false, with the
		//! reader failed, when they lie outside the file.
		bool ReadShorts( ModelReader & p_reader, int32_t p_iOffset, int32_t p_iCount, uint64_t p_uiShorts, char const * p_szWhat, std::vector< int16_t > & p_arrayValues )
		{
			// With no items the offset is not looked at, so a file without triangles may hold any
			// offset there; the array stays empty.
			if ( !p_iCount )
			{
				return true;
			}

			// The sign is tested before the cast, since -1 would become 4294967295. The size is
			// computed in 64 bits: 100 triangles of 6 values take 100 * 6 * 2 = 1200 bytes, but a
			// count near the 32-bit limit would overflow a 32-bit product.
			if ( p_iOffset < 0 || !p_reader.CheckRange( uint32_t( p_iOffset ), uint64_t( p_iCount ) * p_uiShorts * 2, p_szWhat ) )
			{
				return p_reader.Fail( String( p_szWhat ) + " lie outside the file" );
			}

			p_arrayValues.resize( size_t( p_iCount ) * p_uiShorts );
			p_reader.Seek( uint32_t( p_iOffset ), p_szWhat );
			p_reader.ReadBytes( p_arrayValues.data(), p_arrayValues.size() * 2, p_szWhat );
			return true;
		}

		// Must equal the number of members in Header, since the read loop writes that many values
		// from m_iIdent on.
		uint32_t const HeaderFields = 17;
		//! Scale, translation and name before a frame's vertices.
		uint64_t const FrameHeaderSize = 40;
	}

	Md2Loader::Md2Loader( SceneManager * p_pManager, String const & p_strTexture )
		: Importer( p_pManager )
		, m_strTexture( p_strTexture )
	{
	}

	Md2Loader::~Md2Loader()
	{
	}

	bool Md2Loader::_import()
	{
		ImportSession l_session( m_pManager, "Md2Loader" );
		std::vector< unsigned char > l_arrayBytes;

		if ( !l_session.Open( m_fileName, m_pScene, l_arrayBytes ) )
		{
			return false;
		}

		ModelReader l_reader( l_arrayBytes.data(), l_arrayBytes.size() );
		String l_strName = ModelFiles::BaseName( m_fileName );

		if ( !_readModel( l_reader, l_session, l_strName ) )
		{
			// The reader is still in order when the version was refused, and that case has already
			// been logged, so only reader errors are logged here.
			if ( !l_reader.IsOk() )
			{
				l_session.LogFailure( m_fileName, l_reader.GetError() );
			}

			return false;
		}

		l_session.Commit( m_pScene, m_mapGeometries );
		return true;
	}

	bool Md2Loader::_readModel( ModelReader & p_reader, ImportSession & p_session, String const & p_strName )
	{
		Header l_header;
		int32_t * l_pFields = &l_header.m_iIdent;

		for ( uint32_t i = 0; i < HeaderFields; ++i )
		{
			if ( !p_reader.Read( l_pFields[i], "header" ) )
			{
				return false;
			}
		}

		if ( l_header.m_iVersion != 8 )
		{
			Logger::LogError( "Invalid file format (Version not 8): " + m_fileName, false );
			return false;
		}

		// These values are cast to unsigned types below, for sizes and loop bounds, where a
		// negative one would turn into a huge count.
		if ( l_header.m_iNbSkins < 0 || l_header.m_iNbVertices < 0 || l_header.m_iNbTexCoords < 0 || l_header.m_iNbTriangles < 0 || l_header.m_iNbFrames < 0 || l_header.m_iFrameSize < 0 )
		{
			return p_reader.Fail( "negative count or frame size in the header" );
		}

		float l_fWidth = float( l_header.m_iSkinWidth );
		float l_fHeight = float( l_header.m_iSkinHeight );

		// Both sizes are divisors for the texture coordinates, so zero must not get through. Each
		// is replaced separately: 0x256 becomes 1x256.
		if ( l_header.m_iSkinWidth <= 0 || l_header.m_iSkinHeight <= 0 )
		{
			p_session.LogWarning( m_fileName, String( "skin size " ) + ( String() << l_header.m_iSkinWidth ) + "x" + ( String() << l_header.m_iSkinHeight ) + " taken as 1 where not positive" );
			l_fWidth = l_header.m_iSkinWidth > 0 ? l_fWidth : 1.0f;
			l_fHeight = l_header.m_iSkinHeight > 0 ? l_fHeight : 1.0f;
		}

		// Skin names are not used, but they must lie in the file.
		if ( l_header.m_iNbSkins && !p_reader.CheckRange( uint32_t( l_header.m_iSkinsOffset ), uint64_t( l_header.m_iNbSkins ) * 64, "skins" ) )
		{
			return false;
		}

		std::vector< int16_t > l_arrayTexCoords;
		std::vector< int16_t > l_arrayTriangles;

		// A texture coordinate is two values; a triangle is six, three point indices followed by
		// three texture coordinate indices.
		if ( !ReadShorts( p_reader, l_header.m_iTexCoordsOffset, l_header.m_iNbTexCoords, 2, "texture coordinates", l_arrayTexCoords )
			|| !ReadShorts( p_reader, l_header.m_iTrianglesOffset, l_header.m_iNbTriangles, 6, "triangles", l_arrayTriangles ) )
		{
			return false;
		}

		size_t l_uiMesh = p_session.AddMesh( p_strName );
		// This reference is used down to the material assignment near the end, so nothing else may
		// be appended to m_arraySubmeshes in between.
		ImportSession::Submesh & l_submesh = p_session.GetMesh( l_uiMesh ).m_arraySubmeshes.emplace_back();

		// Without a frame there are no points, so every triangle is dropped below and the import
		// still succeeds with an empty submesh.
		if ( l_header.m_iNbFrames > 0 )
		{
			uint64_t l_uiVertices = uint64_t( l_header.m_iNbVertices );

			// A vertex takes four bytes, so 100 vertices need a frame of at least 40 + 400 = 440
			// bytes. A larger frame is accepted and its remaining bytes are ignored.
			if ( uint64_t( l_header.m_iFrameSize ) < FrameHeaderSize + l_uiVertices * 4 )
			{
				return p_reader.Fail( String( "frame size " ) + ( String() << l_header.m_iFrameSize ) + " cannot hold " + ( String() << l_uiVertices ) + " vertices" );
			}

			if ( l_header.m_iFramesOffset < 0 || !p_reader.CheckRange( uint32_t( l_header.m_iFramesOffset ), uint32_t( l_header.m_iFrameSize ), "first frame" ) )
			{
				return p_reader.Fail( "the first frame lies outside the file" );
			}

			float l_afScale[3];
			float l_afTranslate[3];
			p_reader.Seek( uint32_t( l_header.m_iFramesOffset ), "first frame" );

			for ( float & l_fValue : l_afScale )
			{
				p_reader.Read( l_fValue, "frame scale" );
			}

			for ( float & l_fValue : l_afTranslate )
			{
				p_reader.Read( l_fValue, "frame translation" );
			}

			p_reader.Skip( 16, "frame name" );
			std::vector< unsigned char > l_arrayVertices( size_t( l_uiVertices ) * 4 );
			p_reader.ReadBytes( l_arrayVertices.data(), l_arrayVertices.size(), "frame vertices" );

			// One test covers the scale, translation, name and vertex reads above, before any of
			// their values is used.
			if ( !p_reader.IsOk() )
			{
				return false;
			}

			l_submesh.m_arrayPoints.reserve( size_t( l_uiVertices ) * 3 );

			for ( size_t i = 0; i < l_uiVertices; ++i )
			{
				unsigned char const * l_pVertex = &l_arrayVertices[i * 4];
				// With scale 0.5 on each axis, translation (-10, -20, -30) and bytes (40, 60,
				// 100), the file's point is (10, 10, 20) and the stored one (10, 20, -10). The
				// axis change is a pure rotation, so triangles keep their winding with indices in
				// file order. The fourth byte is not used.
				l_submesh.m_arrayPoints.push_back( l_afTranslate[0] + l_afScale[0] * l_pVertex[0] );
				l_submesh.m_arrayPoints.push_back( l_afTranslate[2] + l_afScale[2] * l_pVertex[2] );
				l_submesh.m_arrayPoints.push_back( -( l_afTranslate[1] + l_afScale[1] * l_pVertex[1] ) );
			}
		}

		if ( !p_reader.IsOk() )
		{
			return false;
		}

		int32_t l_iPoints = int32_t( l_submesh.m_arrayPoints.size() / 3 );
		uint64_t l_uiDropped = 0;
		l_submesh.m_arrayFaces.reserve( size_t( l_header.m_iNbTriangles ) );

		for ( size_t i = 0; i < size_t( l_header.m_iNbTriangles ); ++i )
		{
			int16_t const * l_pTriangle = &l_arrayTriangles[i * 6];
			bool l_bValid = true;

			for ( uint32_t j = 0; j < 3; ++j )
			{
				// Both index sets are checked before either is used, because the texture
				// coordinate index reads straight into l_arrayTexCoords below. An index equal to
				// the count is already outside.
				l_bValid = l_bValid && l_pTriangle[j] >= 0 && l_pTriangle[j] < l_iPoints && l_pTriangle[3 + j] >= 0 && l_pTriangle[3 + j] < l_header.m_iNbTexCoords;
			}

			if ( !l_bValid )
			{
				++l_uiDropped;
				continue;
			}

			ImportSession::Face l_face;
			l_face.m_bUV = true;

			for ( uint32_t j = 0; j < 3; ++j )
			{
				size_t l_uiTexCoord = size_t( l_pTriangle[3 + j] );
				l_face.m_auiIndex[j] = uint32_t( l_pTriangle[j] );
				// Texel positions are divided by the skin size and v is turned upside down: on a
				// 256x128 skin, (64, 32) gives u = 0.25 and v = 1 - 0.25 = 0.75.
				l_face.m_afUV[j * 2] = float( l_arrayTexCoords[l_uiTexCoord * 2] ) / l_fWidth;
				l_face.m_afUV[j * 2 + 1] = 1.0f - float( l_arrayTexCoords[l_uiTexCoord * 2 + 1] ) / l_fHeight;
			}

			l_submesh.m_arrayFaces.push_back( l_face );
		}

		if ( l_uiDropped )
		{
			p_session.LogWarning( m_fileName, ( String() << l_uiDropped ) + " triangle(s) dropped, their indices lie outside the points or texture coordinates" );
		}

		size_t l_uiMaterial = p_session.AddMaterial( p_strName );
		ImportSession::Material & l_material = p_session.GetMaterial( l_uiMaterial );
		l_material.m_bAmbient = true;
		l_material.m_bEmissive = true;
		l_material.m_afEmissive[0] = l_material.m_afEmissive[1] = l_material.m_afEmissive[2] = 0.5f;
		l_material.m_bShininess = true;
		l_material.m_fShininess = 64.0f;

		if ( !m_strTexture.empty() )
		{
			l_material.m_strTexture = ModelFiles::FindFile( m_strTexture, m_filePath );

			// An empty path means the lookup failed; the material then stays untextured and the
			// import goes on.
			if ( l_material.m_strTexture.empty() )
			{
				p_session.LogWarning( m_fileName, "texture " + m_strTexture + " not found" );
			}
		}

		l_submesh.m_iMaterial = int( l_uiMaterial );
		ImportSession::Node l_node;
		l_node.m_strName = p_strName;
		p_session.AddNode( l_node );
		p_session.AddGeometry( ImportSession::Geometry{ p_strName, l_uiMesh, p_strName } );
		return true;
	}
}
