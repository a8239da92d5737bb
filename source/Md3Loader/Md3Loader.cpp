/*
 * Turns an MD3 file into one staged mesh with a submesh per surface, then gives the submeshes
 * materials from two optional text files. _readSurfaces checks the header, passes over frames and
 * tags, and calls _readSurface for one surface after another, each reporting the size that leads
 * to the next. _readSurface also records surface names in m_mapSurfaces, which _loadSkin needs, so
 * the surfaces must be read first. _loadShader runs after _loadSkin and its materials replace
 * those already assigned. The session is committed only when all surfaces were read; trouble with
 * the companion files never fails the import.
 */
#include "Md3Loader/Md3Loader.h"

#include "ImporterCommon/ModelFiles.h"
#include "ImporterCommon/ModelReader.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/File.h"

#include <cstring>

using namespace Trivet;

namespace Trivet3D
{
	namespace
	{
		// Sizes in bytes of the file's records. They serve both for range checks and for moving
		// the read position, so they must match what is read: a surface header is 4 + 64 + 10 * 4
		// = 108 bytes.
		uint64_t const HeaderSize = 108;
		uint64_t const FrameSize = 56;
		uint64_t const TagSize = 112;
		uint64_t const SurfaceHeaderSize = 108;
		uint64_t const ShaderSize = 68;
		uint64_t const TriangleSize = 12;
		uint64_t const TexCoordSize = 8;
		uint64_t const VertexSize = 8;
		// Coordinates are stored as 16-bit integers in steps of 1/64, so 640 becomes 10.0.
		float const VertexScale = 1.0f / 64.0f;

		String Number( int64_t p_iValue )
		{
			return String() << p_iValue;
		}
	}

	Md3Loader::Md3Loader( SceneManager * p_pManager )
		: Importer( p_pManager )
	{
	}

	Md3Loader::~Md3Loader()
	{
	}

	bool Md3Loader::_import()
	{
		ImportSession l_session( m_pManager, "Md3Loader" );
		std::vector< unsigned char > l_arrayBytes;

		if ( !l_session.Open( m_fileName, m_pScene, l_arrayBytes ) )
		{
			return false;
		}

		ModelReader l_reader( l_arrayBytes.data(), l_arrayBytes.size() );
		String l_strName = ModelFiles::BaseName( m_fileName );
		size_t l_uiMesh = l_session.AddMesh( l_strName );
		// The map is a member and outlives an import; indices left from an earlier model would
		// point _loadSkin at the wrong submeshes.
		m_mapSurfaces.clear();

		if ( !_readSurfaces( l_reader, l_session, l_uiMesh ) )
		{
			// A wrong identifier or version is logged where it is found and leaves the reader in
			// order, so it is not reported a second time here.
			if ( !l_reader.IsOk() )
			{
				l_session.LogFailure( m_fileName, l_reader.GetError() );
			}

			return false;
		}

		ImportSession::Mesh & l_mesh = l_session.GetMesh( l_uiMesh );
		String l_strStem = ModelFiles::CompanionStem( m_fileName );
		// The order matters where both files exist: a submesh named by both ends up with the
		// material from the ".shader" file.
		_loadSkin( l_session, l_mesh, l_strStem + ".skin" );
		_loadShader( l_session, l_mesh, l_strStem + ".shader" );
		ImportSession::Node l_node;
		l_node.m_strName = l_strName;
		l_session.AddNode( l_node );
		l_session.AddGeometry( ImportSession::Geometry{ l_strName, l_uiMesh, l_strName } );
		l_session.Commit( m_pScene, m_mapGeometries );
		return true;
	}

	bool Md3Loader::_readSurfaces( ModelReader & p_reader, ImportSession & p_session, size_t p_uiMesh )
	{
		char l_acIdent[4] = { 0, 0, 0, 0 };
		int32_t l_iVersion = 0;
		int32_t l_aiCounts[4] = { 0, 0, 0, 0 };

		if ( !p_reader.ReadBytes( l_acIdent, 4, "header" ) || !p_reader.Read( l_iVersion, "header" ) )
		{
			return false;
		}

		// The identifier has no terminating zero, so exactly four bytes are compared.
		if ( std::memcmp( l_acIdent, "IDP3", 4 ) != 0 || l_iVersion != 15 )
		{
			p_session.LogFailure( m_fileName, String( "not an MD3 file of version 15 (identifier or version " ) + Number( l_iVersion ) + " refused)" );
			return false;
		}

		p_reader.Skip( 68, "header" );

		for ( int32_t & l_iCount : l_aiCounts )
		{
			p_reader.Read( l_iCount, "header" );
		}

		// The fields read so far end at 4 + 4 + 68 + 16 = 92; the seek passes over the 16 bytes
		// that remain of the header.
		if ( !p_reader.Seek( HeaderSize, "header" ) )
		{
			return false;
		}

		int32_t l_iFrames = l_aiCounts[0];
		int32_t l_iTags = l_aiCounts[1];
		int32_t l_iSurfaces = l_aiCounts[2];

		// The counts are cast to unsigned for the size products below, where a negative one would
		// become huge.
		if ( l_iFrames < 0 || l_iTags < 0 || l_iSurfaces < 0 )
		{
			return p_reader.Fail( "negative frame, tag or surface count in the header" );
		}

		// Frames and tags are read past; the surfaces follow them.
		if ( !p_reader.CheckCount( uint64_t( l_iFrames ), FrameSize, "frames" ) || !p_reader.Skip( uint64_t( l_iFrames ) * FrameSize, "frames" )
			|| !p_reader.CheckCount( uint64_t( l_iFrames ) * uint64_t( l_iTags ), TagSize, "tags" ) || !p_reader.Skip( uint64_t( l_iFrames ) * uint64_t( l_iTags ) * TagSize, "tags" )
			|| !p_reader.CheckCount( uint64_t( l_iSurfaces ), SurfaceHeaderSize, "surfaces" ) )
		{
			return false;
		}

		// Tags are stored once per frame. With 10 frames and 3 tags the first surface starts at
		// 108 + 10 * 56 + 30 * 112 = 4028.
		uint64_t l_uiStart = p_reader.Tell();
		ImportSession::Mesh & l_mesh = p_session.GetMesh( p_uiMesh );

		for ( int32_t i = 0; i < l_iSurfaces; ++i )
		{
			uint64_t l_uiSize = 0;

			if ( !_readSurface( p_reader, p_session, l_mesh, l_uiStart, l_uiSize ) )
			{
				return false;
			}

			// The size is at least that of a surface header, as _readSurface refuses less, so each
			// step moves forward.
			l_uiStart += l_uiSize;
		}

		return true;
	}

	// Reads the surface starting at p_uiStart, whose array offsets all count from that start and
	// not from the file's. p_uiSize is written only at the end, so it means nothing after a
	// failure.
	bool Md3Loader::_readSurface( ModelReader & p_reader, ImportSession & p_session, ImportSession::Mesh & p_mesh, uint64_t p_uiStart, uint64_t & p_uiSize )
	{
		String l_strName;
		int32_t l_aiFields[10];

		if ( !p_reader.Seek( p_uiStart, "surface" ) || !p_reader.Skip( 4, "surface header" ) || !p_reader.ReadFixedString( l_strName, 64, "surface name" ) )
		{
			return false;
		}

		for ( int32_t & l_iField : l_aiFields )
		{
			p_reader.Read( l_iField, "surface header" );
		}

		if ( !p_reader.IsOk() )
		{
			return false;
		}

		int32_t const l_iFrames = l_aiFields[1];
		int32_t const l_iShaders = l_aiFields[2];
		int32_t const l_iVertices = l_aiFields[3];
		int32_t const l_iTriangles = l_aiFields[4];
		int32_t const l_iTriangleOffset = l_aiFields[5];
		int32_t const l_iTexCoordOffset = l_aiFields[7];
		int32_t const l_iVertexOffset = l_aiFields[8];
		int32_t const l_iEnd = l_aiFields[9];
		String l_strWhere = "surface " + l_strName;

		if ( l_iFrames < 0 || l_iShaders < 0 || l_iVertices < 0 || l_iTriangles < 0 || l_iTriangleOffset < 0 || l_iTexCoordOffset < 0 || l_iVertexOffset < 0 )
		{
			return p_reader.Fail( l_strWhere + ": negative count or offset" );
		}

		// Both tests are needed: widened to 64 bits unsigned, -1 is a huge number that passes the
		// first one and is caught by the second.
		if ( uint64_t( int64_t( l_iEnd ) ) < SurfaceHeaderSize || l_iEnd < 0 )
		{
			return p_reader.Fail( l_strWhere + ": size " + Number( l_iEnd ) + " below its header's" );
		}

		// Every array of the surface lies within its own size.
		uint64_t const l_uiEnd = p_uiStart + uint64_t( l_iEnd );
		uint64_t const l_uiVertexRecords = uint64_t( l_iFrames ) * uint64_t( l_iVertices );

		if ( !p_reader.CheckRange( p_uiStart, uint64_t( l_iEnd ), "surface" )
			|| !p_reader.CheckRange( p_uiStart + SurfaceHeaderSize, uint64_t( l_iShaders ) * ShaderSize, "surface shaders" )
			|| !p_reader.CheckRange( p_uiStart + uint64_t( l_iTriangleOffset ), uint64_t( l_iTriangles ) * TriangleSize, "surface triangles" )
			|| !p_reader.CheckRange( p_uiStart + uint64_t( l_iTexCoordOffset ), uint64_t( l_iVertices ) * TexCoordSize, "surface texture coordinates" )
			|| !p_reader.CheckRange( p_uiStart + uint64_t( l_iVertexOffset ), l_uiVertexRecords * VertexSize, "surface vertices" ) )
		{
			return false;
		}

		// The checks above hold the arrays to the file, these to the surface. In a surface of 1000
		// bytes, 5 triangles at offset 940 end exactly at 1000 and pass; a sixth would end at 1012
		// and is refused.
		if ( p_uiStart + uint64_t( l_iTriangleOffset ) + uint64_t( l_iTriangles ) * TriangleSize > l_uiEnd
			|| p_uiStart + uint64_t( l_iTexCoordOffset ) + uint64_t( l_iVertices ) * TexCoordSize > l_uiEnd
			|| p_uiStart + uint64_t( l_iVertexOffset ) + l_uiVertexRecords * VertexSize > l_uiEnd )
		{
			return p_reader.Fail( l_strWhere + ": an array runs past the surface's " + Number( l_iEnd ) + " bytes" );
		}

		ImportSession::Submesh & l_submesh = p_mesh.m_arraySubmeshes.emplace_back();
		// The submesh was appended just before, so the last index is its own. insert leaves an
		// existing entry untouched, which is what keeps the first surface of a repeated name.
		m_mapSurfaces.insert( std::make_pair( l_strName, p_mesh.m_arraySubmeshes.size() - 1 ) );
		// A record is four 16-bit values; the first three are the position and the fourth is read
		// but not used.
		std::vector< int16_t > l_arrayVertices( size_t( l_uiVertexRecords ) * 4 );
		p_reader.Seek( p_uiStart + uint64_t( l_iVertexOffset ), "surface vertices" );
		p_reader.ReadBytes( l_arrayVertices.data(), l_arrayVertices.size() * 2, "surface vertices" );
		l_submesh.m_arrayPoints.reserve( size_t( l_uiVertexRecords ) * 3 );

		for ( size_t i = 0; i < l_uiVertexRecords; ++i )
		{
			for ( size_t j = 0; j < 3; ++j )
			{
				// The axes are kept as they are in the file. Frames follow one another, so vertex
				// v of frame f becomes point f * l_iVertices + v.
				l_submesh.m_arrayPoints.push_back( float( l_arrayVertices[i * 4 + j] ) * VertexScale );
			}
		}

		std::vector< float > l_arrayTexCoords( size_t( l_iVertices ) * 2 );
		p_reader.Seek( p_uiStart + uint64_t( l_iTexCoordOffset ), "surface texture coordinates" );
		p_reader.ReadBytes( l_arrayTexCoords.data(), l_arrayTexCoords.size() * 4, "surface texture coordinates" );
		std::vector< int32_t > l_arrayTriangles( size_t( l_iTriangles ) * 3 );
		p_reader.Seek( p_uiStart + uint64_t( l_iTriangleOffset ), "surface triangles" );
		p_reader.ReadBytes( l_arrayTriangles.data(), l_arrayTriangles.size() * 4, "surface triangles" );
		uint64_t l_uiDropped = 0;
		l_submesh.m_arrayFaces.reserve( size_t( l_iTriangles ) );

		for ( size_t i = 0; i < size_t( l_iTriangles ); ++i )
		{
			int32_t const * l_pTriangle = &l_arrayTriangles[i * 3];

			// Faces use the first frame's points, and the texture coordinates are per point of a frame.
			if ( l_pTriangle[0] < 0 || l_pTriangle[0] >= l_iVertices || l_pTriangle[1] < 0 || l_pTriangle[1] >= l_iVertices || l_pTriangle[2] < 0 || l_pTriangle[2] >= l_iVertices || l_iFrames == 0 )
			{
				// Indices are compared with the vertices of one frame, not with all points,
				// because the first frame fills the points from 0 on. Without frames there are no
				// points at all, so every triangle goes.
				++l_uiDropped;
				continue;
			}

			ImportSession::Face l_face;
			l_face.m_bUV = true;

			for ( size_t c = 0; c < 3; ++c )
			{
				size_t l_uiIndex = size_t( l_pTriangle[c] );
				l_face.m_auiIndex[c] = uint32_t( l_uiIndex );
				l_face.m_afUV[c * 2] = l_arrayTexCoords[l_uiIndex * 2];
				// v is negated, not subtracted from 1: 0.25 becomes -0.25, which under repeat
				// wrapping samples the same place as 0.75.
				l_face.m_afUV[c * 2 + 1] = -l_arrayTexCoords[l_uiIndex * 2 + 1];
			}

			l_submesh.m_arrayFaces.push_back( l_face );
		}

		if ( l_uiDropped )
		{
			p_session.LogWarning( m_fileName, l_strWhere + ": " + ( String() << l_uiDropped ) + " triangle(s) dropped, their indices lie outside its " + Number( l_iVertices ) + " vertices" );
		}

		p_uiSize = uint64_t( l_iEnd );
		return p_reader.IsOk();
	}

	bool Md3Loader::_readLines( ImportSession & p_session, String const & p_strPath, std::vector< String > & p_arrayLines )
	{
		// The companion files are optional, so a missing one gives no warning; one that exists but
		// cannot be read does.
		if ( !Utils::File::FileExists( p_strPath ) )
		{
			return false;
		}

		std::vector< unsigned char > l_arrayBytes;
		String l_strError;

		if ( !ModelFiles::ReadAll( Utils::Path( p_strPath ), l_arrayBytes, l_strError ) )
		{
			p_session.LogWarning( p_strPath, l_strError );
			return false;
		}

		String l_strLine;

		for ( unsigned char l_c : l_arrayBytes )
		{
			if ( l_c == '\n' )
			{
				// Blank lines are kept, because _loadShader matches lines to surfaces by position.
				// "a\r\n\r\nb" gives "a", "" and "b".
				p_arrayLines.push_back( l_strLine );
				l_strLine.clear();
			}
			else if ( l_c != '\r' )
			{
				l_strLine += char( l_c );
			}
		}

		// Keeps a last line that has no line end; a file ending in a line end gets no extra empty
		// line.
		if ( !l_strLine.empty() )
		{
			p_arrayLines.push_back( l_strLine );
		}

		return true;
	}

	size_t Md3Loader::_stageMaterial( ImportSession & p_session, String const & p_strName, String const & p_strTexture, String const & p_strFolder )
	{
		// A negative result means no such material. Reusing one by name lets several skin lines
		// for the same surface share a material, the last found texture replacing the earlier one.
		int l_iExisting = p_session.FindMaterial( p_strName );
		size_t l_uiMaterial = l_iExisting >= 0 ? size_t( l_iExisting ) : p_session.AddMaterial( p_strName );
		ImportSession::Material & l_material = p_session.GetMaterial( l_uiMaterial );
		l_material.m_bAmbient = true;
		l_material.m_bEmissive = true;
		l_material.m_afEmissive[0] = l_material.m_afEmissive[1] = l_material.m_afEmissive[2] = 0.5f;

		// An empty name leaves the texture as it is, while a name that is not found clears it.
		if ( !p_strTexture.empty() )
		{
			l_material.m_strTexture = ModelFiles::FindFile( p_strTexture, p_strFolder );

			if ( l_material.m_strTexture.empty() )
			{
				p_session.LogWarning( m_fileName, "texture " + p_strTexture + " not found" );
			}
		}

		return l_uiMaterial;
	}

	void Md3Loader::_loadSkin( ImportSession & p_session, ImportSession::Mesh & p_mesh, String const & p_strPath )
	{
		std::vector< String > l_arrayLines;

		if ( !_readLines( p_session, p_strPath, l_arrayLines ) )
		{
			return;
		}

		String l_strFolder = Utils::Path( p_strPath ).GetPath();

		for ( String const & l_strLine : l_arrayLines )
		{
			// The last comma divides the line, so a surface name may itself contain commas.
			// "head,skins/head.tga" gives the surface "head", and the rest goes through
			// FileNamePart.
			size_t l_uiComma = l_strLine.find_last_of( ',' );
			String l_strSurface = l_uiComma == String::npos ? String() : String( l_strLine.substr( 0, l_uiComma ) );
			std::map< String, size_t >::const_iterator l_it = m_mapSurfaces.find( l_strSurface );

			// Lines naming something other than a surface of this model are skipped without a
			// warning.
			if ( l_it == m_mapSurfaces.end() )
			{
				continue;
			}

			String l_strTexture = ModelFiles::FileNamePart( l_uiComma == String::npos ? l_strLine : String( l_strLine.substr( l_uiComma + 1 ) ) );
			size_t l_uiMaterial = _stageMaterial( p_session, l_strSurface, l_strTexture, l_strFolder );
			p_mesh.m_arraySubmeshes[l_it->second].m_iMaterial = int( l_uiMaterial );
		}
	}

	void Md3Loader::_loadShader( ImportSession & p_session, ImportSession::Mesh & p_mesh, String const & p_strPath )
	{
		std::vector< String > l_arrayLines;

		if ( !_readLines( p_session, p_strPath, l_arrayLines ) )
		{
			return;
		}

		String l_strFolder = Utils::Path( p_strPath ).GetPath();
		String l_strPrefix = ModelFiles::BaseName( p_strPath );

		// Line i names the texture of this file's surface i.
		for ( size_t i = 0; i < l_arrayLines.size() && i < p_mesh.m_arraySubmeshes.size(); ++i )
		{
			// Numbering by line gives every surface a material of its own, such as "<prefix>_0"
			// and "<prefix>_1", even where two lines name the same texture.
			String l_strMaterialName = l_strPrefix + "_" + ( String() << uint64_t( i ) );
			size_t l_uiMaterial = _stageMaterial( p_session, l_strMaterialName, l_arrayLines[i], l_strFolder );
			// Materials from this file are drawn from both sides; those made by _loadSkin alone do
			// not get this flag here.
			p_session.GetMaterial( l_uiMaterial ).m_bDoubleFace = true;
			// An empty line still gets here, so it replaces a skin's material with one for which
			// no texture is looked up.
			p_mesh.m_arraySubmeshes[i].m_iMaterial = int( l_uiMaterial );
		}
	}
}
