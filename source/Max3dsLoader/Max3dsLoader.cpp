/*
 * Parses a 3DS file, a tree of chunks, into an import session. _import reads the main chunk's
 * header and walks down through _forEachChunk, which narrows the reader's limit to one chunk at a
 * time and passes its id to a handler; the handlers descend the same way into objects, materials
 * and colours. They return no status: a failure is left in the reader, which ends the walks, and
 * _import tests it before it commits anything to the scene. m_pSession is set only around the
 * walk, and the object and material readers depend on it.
 */
#include "Max3dsLoader/Max3dsLoader.h"

#include "ImporterCommon/ModelFiles.h"
#include "ImporterCommon/ModelReader.h"

#include "Trivet3D/main/Logger.h"

#include <cmath>
#include <cstdio>

using namespace Trivet;

namespace Trivet3D
{
	namespace
	{
		uint16_t const MainChunk = 0x4D4D;
		uint16_t const VersionChunk = 0x0002;
		uint16_t const EditorChunk = 0x3D3D;
		uint16_t const ObjectChunk = 0x4000;
		uint16_t const TriangleMeshChunk = 0x4100;
		uint16_t const VerticesChunk = 0x4110;
		uint16_t const FacesChunk = 0x4120;
		uint16_t const FaceMaterialChunk = 0x4130;
		uint16_t const MappingChunk = 0x4140;
		uint16_t const MaterialChunk = 0xAFFF;
		uint16_t const MaterialNameChunk = 0xA000;
		uint16_t const DiffuseChunk = 0xA020;
		uint16_t const SpecularChunk = 0xA030;
		uint16_t const TextureMapChunk = 0xA200;
		uint16_t const TextureNameChunk = 0xA300;
		uint16_t const ColourFloatChunk = 0x0010;
		uint16_t const ColourBytesChunk = 0x0011;
		uint16_t const GammaBytesChunk = 0x0012;
		uint16_t const GammaFloatChunk = 0x0013;
		// Two bytes of id and four of length. A chunk's stored length includes them, so its
		// content is the length minus 6.
		uint32_t const ChunkHeaderSize = 6;
		uint32_t const MaxName = 255;

		String Hex( uint16_t p_uiId )
		{
			// "0x", four digits and the terminator take 7 characters; a 16-bit id never needs more
			// digits.
			char l_szText[8];
			std::snprintf( l_szText, sizeof( l_szText ), "0x%04X", unsigned( p_uiId ) );
			return String( l_szText );
		}
	}

	Max3dsLoader::Max3dsLoader( SceneManager * p_pManager )
		: Importer( p_pManager )
		, m_pSession( nullptr )
		, m_uiMesh( 0 )
	{
	}

	Max3dsLoader::~Max3dsLoader()
	{
	}

	bool Max3dsLoader::_import()
	{
		ImportSession l_session( m_pManager, "Max3dsLoader" );
		std::vector< unsigned char > l_arrayBytes;

		if ( !l_session.Open( m_fileName, m_pScene, l_arrayBytes ) )
		{
			return false;
		}

		ModelReader l_reader( l_arrayBytes.data(), l_arrayBytes.size() );
		uint16_t l_uiId = 0;
		uint32_t l_uiLength = 0;

		if ( !l_reader.Read( l_uiId, "main chunk" ) || !l_reader.Read( l_uiLength, "main chunk" ) )
		{
			l_session.LogFailure( m_fileName, l_reader.GetError() );
			return false;
		}

		if ( l_uiId != MainChunk )
		{
			l_session.LogFailure( m_fileName, "not a 3DS file, its first chunk is " + Hex( l_uiId ) );
			return false;
		}

		String l_strName = ModelFiles::BaseName( m_fileName );
		m_pSession = &l_session;
		// The mesh has to exist before the walk, because _readObject appends its submeshes to it
		// by this index.
		m_uiMesh = l_session.AddMesh( l_strName );

		// The subtraction below is unsigned: a length of 4 would wrap round to 4294967294 instead
		// of going negative.
		if ( l_uiLength < ChunkHeaderSize )
		{
			l_reader.Fail( "the main chunk's length " + ( String() << l_uiLength ) + " is below its header's" );
		}
		else if ( l_reader.PushLimit( l_uiLength - ChunkHeaderSize, "main chunk" ) )
		{
			_forEachChunk( l_reader, [this, &l_reader]( uint16_t p_uiId )
			{
				// A version chunk whose content is not exactly four bytes is passed over, and a
				// version above 3 only causes a warning.
				if ( p_uiId == VersionChunk && l_reader.GetRemaining() == 4 )
				{
					int32_t l_iVersion = 0;

					if ( l_reader.Read( l_iVersion, "file version" ) && l_iVersion > 3 )
					{
						Logger::LogWarning( "File version is over version 3 and may load incorrectly" );
					}
				}
				else if ( p_uiId == EditorChunk )
				{
					_readEditor( l_reader );
				}
			} );
		}

		// The session is a local of this function, so the pointer is cleared as soon as the walk
		// is over.
		m_pSession = nullptr;

		if ( !l_reader.IsOk() )
		{
			l_session.LogFailure( m_fileName, l_reader.GetError() );
			return false;
		}

		// Reached only after the whole walk succeeded. The node, the geometry and the mesh all
		// carry the file's base name.
		ImportSession::Node l_node;
		l_node.m_strName = l_strName;
		l_session.AddNode( l_node );
		l_session.AddGeometry( ImportSession::Geometry{ l_strName, m_uiMesh, l_strName } );
		l_session.Commit( m_pScene, m_mapGeometries );
		return true;
	}

	bool Max3dsLoader::_forEachChunk( ModelReader & p_reader, ChunkHandler const & p_handler )
	{
		while ( p_reader.IsOk() && p_reader.GetRemaining() )
		{
			// Taken before the header is read, so that messages give the offset where the chunk
			// starts.
			uint64_t l_uiOffset = p_reader.Tell();
			uint16_t l_uiId = 0;
			uint32_t l_uiLength = 0;

			if ( !p_reader.Read( l_uiId, "chunk header" ) || !p_reader.Read( l_uiLength, "chunk header" ) )
			{
				return false;
			}

			if ( l_uiLength < ChunkHeaderSize )
			{
				return p_reader.Fail( "chunk " + Hex( l_uiId ) + " at offset " + ( String() << l_uiOffset ) + " has length " + ( String() << l_uiLength ) + ", below its header's" );
			}

			// The header has already been consumed here: in a parent with 20 bytes left, 14
			// remain, so a length of 20 just fits and 21 is refused. The message adds the 6 bytes
			// back.
			if ( uint64_t( l_uiLength - ChunkHeaderSize ) > p_reader.GetRemaining() )
			{
				return p_reader.Fail( "chunk " + Hex( l_uiId ) + " at offset " + ( String() << l_uiOffset ) + " of " + ( String() << l_uiLength ) + " bytes runs past its parent, which holds " + ( String() << ( p_reader.GetRemaining() + ChunkHeaderSize ) ) + " more" );
			}

			p_reader.PushLimit( l_uiLength - ChunkHeaderSize, "chunk" );
			// The handler may leave its chunk partly or wholly unread, as happens with ids it does
			// not know; its limit keeps it from reading into the next chunk.
			p_handler( l_uiId );
			bool l_bOk = p_reader.IsOk();
			p_reader.PopLimit();

			if ( !l_bOk )
			{
				return false;
			}
		}

		return p_reader.IsOk();
	}

	void Max3dsLoader::_readEditor( ModelReader & p_reader )
	{
		_forEachChunk( p_reader, [this, &p_reader]( uint16_t p_uiId )
		{
			if ( p_uiId == ObjectChunk )
			{
				_readObject( p_reader );
			}
			else if ( p_uiId == MaterialChunk )
			{
				_readMaterial( p_reader );
			}
		} );
	}

	void Max3dsLoader::_readObject( ModelReader & p_reader )
	{
		String l_strObject;

		// The name stands ahead of the object's sub-chunks, so it must be consumed before they can
		// be walked.
		if ( !p_reader.ReadZString( l_strObject, MaxName, "object name" ) )
		{
			return;
		}

		ImportSession::Submesh l_submesh;
		// The mapping belongs to its object: one without coordinates gets none.
		std::vector< float > l_arrayMapping;
		bool l_bMesh = false;

		_forEachChunk( p_reader, [&]( uint16_t p_uiId )
		{
			if ( p_uiId != TriangleMeshChunk )
			{
				return;
			}

			l_bMesh = true;
			_forEachChunk( p_reader, [&]( uint16_t p_uiMeshId )
			{
				if ( p_uiMeshId == VerticesChunk )
				{
					uint16_t l_uiCount = 0;

					// A vertex takes 12 bytes in the file, three 4-byte floats; the count is
					// checked before the loop relies on it.
					if ( p_reader.Read( l_uiCount, "vertex count" ) && p_reader.CheckCount( l_uiCount, 12, "vertices" ) )
					{
						for ( uint16_t i = 0; i < l_uiCount; ++i )
						{
							float l_afPoint[3] = { 0, 0, 0 };
							p_reader.ReadBytes( l_afPoint, sizeof( l_afPoint ), "vertex" );
							// Turns the file's axes into the engine's: (1, 2, 3) becomes (1, 3,
							// -2). This is a rotation, not a mirroring, so the faces keep their
							// winding.
							l_submesh.m_arrayPoints.push_back( l_afPoint[0] );
							l_submesh.m_arrayPoints.push_back( l_afPoint[2] );
							l_submesh.m_arrayPoints.push_back( -l_afPoint[1] );
						}
					}
				}
				else if ( p_uiMeshId == MappingChunk )
				{
					uint16_t l_uiCount = 0;

					if ( p_reader.Read( l_uiCount, "mapping count" ) && p_reader.CheckCount( l_uiCount, 8, "mapping coordinates" ) )
					{
						// Two floats per vertex: the pair of vertex i lies at 2i and 2i + 1.
						l_arrayMapping.resize( size_t( l_uiCount ) * 2 );
						p_reader.ReadBytes( l_arrayMapping.data(), l_arrayMapping.size() * 4, "mapping coordinates" );
					}
				}
				else if ( p_uiMeshId == FacesChunk )
				{
					uint16_t l_uiCount = 0;

					if ( !p_reader.Read( l_uiCount, "face count" ) || !p_reader.CheckCount( l_uiCount, 8, "faces" ) )
					{
						return;
					}

					for ( uint16_t i = 0; i < l_uiCount; ++i )
					{
						uint16_t l_auiValues[4];
						p_reader.ReadBytes( l_auiValues, sizeof( l_auiValues ), "face" );
						// A face is four 16-bit values, 8 bytes: three point indices and a fourth
						// that is read but not kept. The mapping is filled in after the walk.
						l_submesh.m_arrayFaces.push_back( ImportSession::Face{ { l_auiValues[0], l_auiValues[1], l_auiValues[2] }, { 0, 0, 0, 0, 0, 0 }, false } );
					}

					// The face list's own sub-chunks follow its faces.
					_forEachChunk( p_reader, [&]( uint16_t p_uiFaceId )
					{
						if ( p_uiFaceId == FaceMaterialChunk )
						{
							String l_strMaterial;

							if ( p_reader.ReadZString( l_strMaterial, MaxName, "face material name" ) )
							{
								// The session's materials are tried first, giving an index, then
								// the registered ones, giving a name. A name found in neither
								// leaves the submesh's material as it was.
								int l_iMaterial = m_pSession->FindMaterial( l_strMaterial );

								if ( l_iMaterial >= 0 )
								{
									l_submesh.m_iMaterial = l_iMaterial;
								}
								else if ( m_pSession->IsRegisteredMaterial( l_strMaterial ) )
								{
									l_submesh.m_strMaterial = l_strMaterial;
								}
							}
						}
					} );
				}
			} );
		} );

		if ( !p_reader.IsOk() || !l_bMesh || l_submesh.m_arrayPoints.empty() )
		{
			// Cameras and lights are objects without a triangle mesh: they make no submesh.
			return;
		}

		uint64_t l_uiMapped = l_arrayMapping.size() / 2;

		// Done after the walk, so the mapping and face chunks may come in either order.
		for ( ImportSession::Face & l_face : l_submesh.m_arrayFaces )
		{
			// All three corners need coordinates: with 4 mapping pairs, the face (0, 2, 4) stays
			// unmapped because 4 is out of range.
			if ( l_face.m_auiIndex[0] < l_uiMapped && l_face.m_auiIndex[1] < l_uiMapped && l_face.m_auiIndex[2] < l_uiMapped )
			{
				for ( int c = 0; c < 3; ++c )
				{
					l_face.m_afUV[c * 2] = l_arrayMapping[l_face.m_auiIndex[c] * 2];
					l_face.m_afUV[c * 2 + 1] = l_arrayMapping[l_face.m_auiIndex[c] * 2 + 1];
				}

				l_face.m_bUV = true;
			}
		}

		// Has to precede the next line, which moves the submesh into the mesh and leaves this one
		// unusable.
		m_pSession->CheckFaces( l_submesh, l_strObject );
		m_pSession->GetMesh( m_uiMesh ).m_arraySubmeshes.push_back( std::move( l_submesh ) );
	}

	void Max3dsLoader::_readMaterial( ModelReader & p_reader )
	{
		ImportSession::Material l_material;
		String l_strTexture;

		// Colours the chunk does not give stay black.
		for ( int i = 0; i < 3; ++i )
		{
			l_material.m_afDiffuse[i] = 0.0f;
			l_material.m_afSpecular[i] = 0.0f;
		}

		_forEachChunk( p_reader, [&]( uint16_t p_uiId )
		{
			if ( p_uiId == MaterialNameChunk )
			{
				p_reader.ReadZString( l_material.m_strName, MaxName, "material name" );
			}
			else if ( p_uiId == DiffuseChunk )
			{
				_readColour( p_reader, l_material.m_afDiffuse, l_material.m_bDiffuse );
			}
			else if ( p_uiId == SpecularChunk )
			{
				_readColour( p_reader, l_material.m_afSpecular, l_material.m_bSpecular );
			}
			else if ( p_uiId == TextureNameChunk )
			{
				// The name is accepted directly in the material chunk as well as inside a texture
				// map chunk; the last one read is used.
				p_reader.ReadZString( l_strTexture, MaxName, "texture name" );
			}
			else if ( p_uiId == TextureMapChunk )
			{
				_forEachChunk( p_reader, [&]( uint16_t p_uiMapId )
				{
					if ( p_uiMapId == TextureNameChunk )
					{
						p_reader.ReadZString( l_strTexture, MaxName, "texture name" );
					}
				} );
			}
		} );

		// Faces refer to materials by name, so one without a name is dropped.
		if ( !p_reader.IsOk() || l_material.m_strName.empty() )
		{
			return;
		}

		// Set whatever the chunk contained, so a colour that was not given counts as a black one.
		l_material.m_bAmbient = true;
		l_material.m_bDiffuse = true;
		l_material.m_bSpecular = true;
		l_material.m_bDoubleFace = true;
		l_material.m_bWhiteTexture = true;

		if ( !l_strTexture.empty() )
		{
			l_material.m_strTexture = ModelFiles::FindFile( l_strTexture, m_filePath );

			// A texture that is not found costs only a warning: the material is kept without it.
			if ( l_material.m_strTexture.empty() )
			{
				m_pSession->LogWarning( m_fileName, "texture " + l_strTexture + " not found" );
			}
		}

		// A repeated name reuses the existing entry, so indices already stored in submeshes stay
		// valid while the later chunk's values replace the earlier ones.
		int l_iExisting = m_pSession->FindMaterial( l_material.m_strName );
		size_t l_uiIndex = l_iExisting >= 0 ? size_t( l_iExisting ) : m_pSession->AddMaterial( l_material.m_strName );
		m_pSession->GetMaterial( l_uiIndex ) = l_material;
	}

	void Max3dsLoader::_readColour( ModelReader & p_reader, float * p_pColour, bool & p_bSet )
	{
		bool l_bRead = false;

		_forEachChunk( p_reader, [&]( uint16_t p_uiId )
		{
			if ( l_bRead )
			{
				return;
			}

			if ( p_uiId == ColourBytesChunk || p_uiId == GammaBytesChunk )
			{
				// Read into a local first, so a failed read leaves the caller's colour untouched.
				uint8_t l_auiColour[3];

				if ( p_reader.ReadBytes( l_auiColour, 3, "colour" ) )
				{
					for ( int i = 0; i < 3; ++i )
					{
						// Maps 0 to 255 onto 0 to 1: a byte of 51 becomes 0.2.
						p_pColour[i] = float( l_auiColour[i] ) / 255.0f;
					}

					l_bRead = true;
				}
			}
			else if ( p_uiId == ColourFloatChunk || p_uiId == GammaFloatChunk )
			{
				float l_afColour[3];

				if ( p_reader.ReadBytes( l_afColour, sizeof( l_afColour ), "colour" ) )
				{
					for ( int i = 0; i < 3; ++i )
					{
						// NaN and infinity become 0; finite values are taken as they are, even
						// outside 0 to 1.
						p_pColour[i] = std::isfinite( l_afColour[i] ) ? l_afColour[i] : 0.0f;
					}

					l_bRead = true;
				}
			}
		} );

		// The flag is only ever raised: a chunk without a colour does not clear one set earlier.
		p_bSet = p_bSet || l_bRead;
	}
}
