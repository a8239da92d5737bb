/*
 * Reads an ASE scene text by recursive descent and gathers its materials, meshes, nodes and
 * cameras in an ImportSession, which _import commits once the text is used up. A reader returns
 * after consuming the closing brace of its block; a keyword it does not know is passed over, and a
 * brace it did not expect is skipped as a whole block, so nesting stays balanced. Order in the
 * text matters: materials must precede the references to them, a vertex list its faces, and faces
 * and texture vertices the texture faces. The readers share m_pSession, the table of material
 * indices and the texture vertices of the mesh being read.
 */
#include "AseLoader/AseLoader.h"
#include "AseLoader/AseTokenizer.h"

#include "ImporterCommon/ModelFiles.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/Angle.h"
#include "trivetutils/SquareMatrix.h"

#include <cmath>

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	namespace
	{
		//! Blocks nested deeper are read past.
		uint32_t const MaxDepth = 32;
		//! The near plane a camera gets when the file gives none that is positive.
		float const DefaultNear = 0.1f;
		// Only the ratio of height to width is used, to turn a horizontal field of view into a
		// vertical one: at 600 / 800 = 0.75, 90 degrees across become 2 atan( 0.75 ), about 73.7
		// degrees.
		float const CameraWidth = 800.0f;
		float const CameraHeight = 600.0f;

		// Copies the text, because a view is not null-terminated and points into the file's bytes.
		String ToString( std::string_view p_text )
		{
			return String( std::string( p_text ) );
		}

		//! The 3x3 rotation of a quaternion as the engine builds node matrices: element (row, column).
		void RotationOf( Quaternion const & p_q, double p_adMatrix[3][3] )
		{
			SquareMatrix< float, 4 > l_matrix;
			p_q.ToRotationMatrix( l_matrix );
			float const * l_m = l_matrix.const_ptr();

			for ( int l_row = 0; l_row < 3; ++l_row )
			{
				for ( int l_col = 0; l_col < 3; ++l_col )
				{
					// The engine's matrix is stored column after column, so element (0, 1) is the
					// fifth float, l_m[4].
					p_adMatrix[l_row][l_col] = l_m[4 * l_col + l_row];
				}
			}
		}

		// The inverse rotation, for a unit quaternion. The constructor takes the real part first,
		// whereas indexing has it last, at [3].
		Quaternion Conjugate( Quaternion const & p_q )
		{
			return Quaternion( p_q[3], -p_q[0], -p_q[1], -p_q[2] );
		}
	}

	// m_pSession is set only while _import reads, since it points to a local of that method; the
	// readers must not be called outside it.
	AseLoader::AseLoader( SceneManager * p_pManager )
		: Importer( p_pManager )
		, m_pSession( nullptr )
		, m_uiDroppedTexFaces( 0 )
	{
	}

	AseLoader::~AseLoader()
	{
	}

	bool AseLoader::_import()
	{
		ImportSession l_session( m_pManager, "AseLoader" );
		std::vector< unsigned char > l_arrayBytes;

		if ( !l_session.Open( m_fileName, m_pScene, l_arrayBytes ) )
		{
			return false;
		}

		// The tokens are views into l_arrayBytes, which therefore has to outlive the tokenizer and
		// stay unchanged while it is read.
		AseTokenizer l_tokens( reinterpret_cast< char const * >( l_arrayBytes.data() ), l_arrayBytes.size() );
		std::string_view l_first;

		if ( !l_tokens.Peek( l_first ) )
		{
			l_session.LogFailure( m_fileName, "the file holds no text" );
			return false;
		}

		// State left by an earlier import is cleared here, otherwise material references would
		// resolve to indices of a session that is gone.
		m_pSession = &l_session;
		m_arrayMaterials.clear();
		m_arrayTexVertices.clear();
		m_uiDroppedTexFaces = 0;
		_readBlocks( l_tokens, 0, false );

		// Bad texture faces are counted during the reading and reported once, so that a damaged
		// file does not log a line for each.
		if ( m_uiDroppedTexFaces )
		{
			l_session.LogWarning( m_fileName, ( String() << m_uiDroppedTexFaces ) + " texture face(s) ignored, they name a face or texture vertex that does not exist" );
		}

		// Commit comes last, when all blocks are read; m_pSession is then reset because the
		// session dies with this scope.
		l_session.Commit( m_pScene, m_mapGeometries );
		m_pSession = nullptr;
		m_arrayTexVertices.clear();
		return true;
	}

	// Serves both the whole text and the inside of a material list. p_bInList tells them apart: in
	// a list a closing brace ends the call, at the top level a stray one is ignored and reading
	// goes on to the end of the text.
	void AseLoader::_readBlocks( AseTokenizer & p_tokens, uint32_t p_uiDepth, bool p_bInList )
	{
		std::string_view l_token;

		while ( p_tokens.Next( l_token ) )
		{
			if ( l_token == "}" )
			{
				if ( p_bInList )
				{
					return;
				}
			}
			else if ( l_token == "{" )
			{
				p_tokens.SkipBlock();
			}
			else if ( l_token == "*MATERIAL_LIST" && p_uiDepth < MaxDepth )
			{
				if ( _openBlock( p_tokens ) )
				{
					_readBlocks( p_tokens, p_uiDepth + 1, true );
				}
			}
			else if ( l_token == "*MATERIAL" || l_token == "*SUBMATERIAL" )
			{
				// Pushed even when the result is -1 (a material without a name), so that an
				// entry's position still matches the number a *MATERIAL_REF gives. The number
				// written after the keyword is not used.
				m_arrayMaterials.push_back( _readMaterial( p_tokens, p_uiDepth + 1 ) );
			}
			else if ( l_token == "*GEOMOBJECT" )
			{
				_readObject( p_tokens, p_uiDepth + 1 );
			}
			else if ( l_token == "*CAMERAOBJECT" )
			{
				_readCamera( p_tokens, p_uiDepth + 1 );
			}
		}
	}

	// Consumes up to and including the opening brace, and returns false when there is none. For
	// "*MATERIAL 0 {" the first turn drops the 0 and the second finds the brace. At most three
	// tokens are examined.
	bool AseLoader::_openBlock( AseTokenizer & p_tokens )
	{
		std::string_view l_token;

		// A keyword's arguments (a number, a name) may stand before its brace.
		for ( int i = 0; i < 3 && p_tokens.Peek( l_token ); ++i )
		{
			if ( l_token == "{" )
			{
				p_tokens.Next( l_token );
				return true;
			}

			// Only peeked at, so the caller still receives this brace or keyword as its next
			// token.
			if ( l_token == "}" || l_token[0] == '*' )
			{
				return false;
			}

			p_tokens.Next( l_token );
		}

		return false;
	}

	// Opens a block that can nest in itself. Beyond MaxDepth the block is skipped whole, which
	// bounds the recursion whatever the file holds; false means there is nothing to read, and the
	// tokens already stand after the block.
	bool AseLoader::_enterBlock( AseTokenizer & p_tokens, uint32_t p_uiDepth )
	{
		if ( !_openBlock( p_tokens ) )
		{
			return false;
		}

		if ( p_uiDepth > MaxDepth )
		{
			p_tokens.SkipBlock();
			return false;
		}

		return true;
	}

	// Handles the tokens that objects and cameras have in common; false leaves the token to the
	// caller. The first accepted transform is kept, and a named one is accepted only if *NODE_NAME
	// was read before it with the same name.
	bool AseLoader::_readNodeToken( AseTokenizer & p_tokens, std::string_view p_token, String & p_strName, NodeTransform & p_transform, bool & p_bTransform )
	{
		if ( p_token == "{" )
		{
			p_tokens.SkipBlock();
		}
		else if ( p_token == "*NODE_NAME" )
		{
			p_strName = ToString( p_tokens.QuotedRest() );
		}
		else if ( p_token == "*NODE_TM" )
		{
			if ( _openBlock( p_tokens ) )
			{
				NodeTransform l_read;
				_readNodeTransform( p_tokens, l_read );

				// Only the node's own transform counts: a target camera has a second one, its target's.
				if ( !p_bTransform && ( l_read.m_strName.empty() || l_read.m_strName == p_strName ) )
				{
					p_transform = l_read;
					p_bTransform = true;
				}
			}
		}
		else
		{
			return false;
		}

		return true;
	}

	// Returns the session index of the material, or -1 when its block cannot be entered or gives
	// no name. A name the session already knows reuses that material, so the values read here
	// overwrite its own.
	int AseLoader::_readMaterial( AseTokenizer & p_tokens, uint32_t p_uiDepth )
	{
		int l_iReturn = -1;

		if ( !_enterBlock( p_tokens, p_uiDepth ) )
		{
			return l_iReturn;
		}

		std::string_view l_token;
		bool l_bClosed = false;

		while ( !l_bClosed && p_tokens.Next( l_token ) )
		{
			// Fetched again for each token: *MATERIAL_NAME changes the index, and a nested
			// material can add to the session. It is null until the name is read, and colours or
			// shine met before that are passed over.
			ImportSession::Material * l_pMaterial = l_iReturn >= 0 ? &m_pSession->GetMaterial( size_t( l_iReturn ) ) : nullptr;

			if ( l_token == "}" )
			{
				l_bClosed = true;
			}
			else if ( l_token == "{" )
			{
				p_tokens.SkipBlock();
			}
			else if ( l_token == "*MATERIAL_NAME" )
			{
				String l_strName = ToString( p_tokens.QuotedRest() );
				int l_iExisting = m_pSession->FindMaterial( l_strName );
				l_iReturn = l_iExisting >= 0 ? l_iExisting : int( m_pSession->AddMaterial( l_strName ) );
				m_pSession->GetMaterial( size_t( l_iReturn ) ).m_bDoubleFace = true;
			}
			else if ( l_pMaterial && ( l_token == "*MATERIAL_DIFFUSE" || l_token == "*MATERIAL_AMBIENT" || l_token == "*MATERIAL_SPECULAR" ) )
			{
				float * l_pColour = l_token == "*MATERIAL_DIFFUSE" ? l_pMaterial->m_afDiffuse : l_token == "*MATERIAL_AMBIENT" ? l_pMaterial->m_afAmbient : l_pMaterial->m_afSpecular;
				bool & l_bSet = l_token == "*MATERIAL_DIFFUSE" ? l_pMaterial->m_bDiffuse : l_token == "*MATERIAL_AMBIENT" ? l_pMaterial->m_bAmbient : l_pMaterial->m_bSpecular;

				for ( int i = 0; i < 3; ++i )
				{
					l_pColour[i] = p_tokens.NextFloat();
				}

				l_bSet = true;
			}
			else if ( l_pMaterial && l_token == "*MATERIAL_SHINE" )
			{
				// Scales the file's value to the engine's exponent: 0.25 becomes 32.
				l_pMaterial->m_fShininess = p_tokens.NextFloat() * 128.0f;
				l_pMaterial->m_bShininess = true;
			}
			else if ( l_token == "*MAP_DIFFUSE" )
			{
				if ( _openBlock( p_tokens ) )
				{
					_readMap( p_tokens, l_iReturn );
				}
			}
			else if ( l_token == "*MATERIAL" || l_token == "*SUBMATERIAL" )
			{
				// The index is dropped, so a material nested in another takes no entry in
				// m_arrayMaterials and cannot be the target of a *MATERIAL_REF; it does stay in
				// the session under its name.
				_readMaterial( p_tokens, p_uiDepth + 1 );
			}
		}

		// Reached without a closing brace only when the text ends inside the material, which is
		// then made explicitly opaque.
		if ( !l_bClosed && l_iReturn >= 0 )
		{
			ImportSession::Material & l_material = m_pSession->GetMaterial( size_t( l_iReturn ) );
			l_material.m_fAlpha = 1.0f;
			l_material.m_bAlpha = true;
		}

		return l_iReturn;
	}

	// Without a material (p_iMaterial is -1) the block is still read to its end, but its bitmap is
	// ignored. The first bitmap whose file is found wins; later ones do not replace it.
	void AseLoader::_readMap( AseTokenizer & p_tokens, int p_iMaterial )
	{
		std::string_view l_token;

		while ( p_tokens.Next( l_token ) && l_token != "}" )
		{
			if ( l_token == "{" )
			{
				p_tokens.SkipBlock();
			}
			else if ( l_token == "*BITMAP" )
			{
				String l_strWritten = ToString( p_tokens.QuotedRest() );

				if ( p_iMaterial >= 0 && !l_strWritten.empty() )
				{
					ImportSession::Material & l_material = m_pSession->GetMaterial( size_t( p_iMaterial ) );
					String l_strFile = ModelFiles::FindFile( l_strWritten, m_filePath );

					if ( l_strFile.empty() )
					{
						m_pSession->LogWarning( m_fileName, "texture " + l_strWritten + " not found" );
					}
					else if ( l_material.m_strTexture.empty() )
					{
						l_material.m_strTexture = l_strFile;
					}
				}
			}
		}
	}

	void AseLoader::_readNodeTransform( AseTokenizer & p_tokens, NodeTransform & p_transform )
	{
		std::string_view l_token;

		while ( p_tokens.Next( l_token ) && l_token != "}" )
		{
			if ( l_token == "{" )
			{
				p_tokens.SkipBlock();
			}
			else if ( l_token == "*NODE_NAME" )
			{
				p_transform.m_strName = ToString( p_tokens.QuotedRest() );
			}
			else if ( l_token == "*TM_POS" || l_token == "*TM_ROTAXIS" || l_token == "*TM_SCALE" )
			{
				Point< float, 3 > & l_point = l_token == "*TM_POS" ? p_transform.m_ptPosition : l_token == "*TM_ROTAXIS" ? p_transform.m_ptAxis : p_transform.m_ptScale;

				for ( uint32_t i = 0; i < 3; ++i )
				{
					l_point[i] = p_tokens.NextFloat();
				}

				// The flag separates an axis the file gave from the default one, since the
				// orientation needs both axis and angle.
				p_transform.m_bAxis = p_transform.m_bAxis || l_token == "*TM_ROTAXIS";
			}
			else if ( l_token == "*TM_ROTANGLE" )
			{
				p_transform.m_fAngle = p_tokens.NextFloat();
				p_transform.m_bAngle = true;
			}
		}

		Point< float, 3 > const & l_axis = p_transform.m_ptAxis;
		// A null axis has no direction and a non-finite one would spread through the whole
		// quaternion; in both cases the default orientation stays.
		bool l_bUsableAxis = std::isfinite( l_axis[0] ) && std::isfinite( l_axis[1] ) && std::isfinite( l_axis[2] ) && ( l_axis[0] != 0.0f || l_axis[1] != 0.0f || l_axis[2] != 0.0f );

		if ( p_transform.m_bAxis && p_transform.m_bAngle && l_bUsableAxis && std::isfinite( p_transform.m_fAngle ) )
		{
			p_transform.m_qOrientation = Quaternion( l_axis, Angle( p_transform.m_fAngle ) );
		}
	}

	// Adds one mesh, with a node and a geometry of the same name. The transform is applied after
	// the loop, because *NODE_TM and *MESH may come in either order. An object that gets no mesh
	// adds neither node nor geometry.
	void AseLoader::_readObject( AseTokenizer & p_tokens, uint32_t p_uiDepth )
	{
		if ( !_enterBlock( p_tokens, p_uiDepth ) )
		{
			return;
		}

		String l_strName;
		NodeTransform l_transform;
		bool l_bTransform = false;
		// An index rather than a reference, because a nested *GEOMOBJECT adds meshes to the
		// session while this object is still being read.
		int l_iMesh = -1;
		std::string_view l_token;

		while ( p_tokens.Next( l_token ) && l_token != "}" )
		{
			if ( _readNodeToken( p_tokens, l_token, l_strName, l_transform, l_bTransform ) )
			{
				continue;
			}

			if ( l_token == "*MESH" )
			{
				if ( !_openBlock( p_tokens ) )
				{
					continue;
				}

				// A second *MESH in the same object and an object without a name are skipped here
				// too.
				if ( l_iMesh >= 0 || l_strName.empty() || m_pSession->IsRegisteredMesh( l_strName ) || m_pSession->FindMesh( l_strName ) >= 0 )
				{
					// A mesh of that name exists: this object adds nothing.
					Logger::LogMessage( "AseLoader :: _import - Mesh " + l_strName + " exists already, the object is read past" );
					p_tokens.SkipBlock();
				}
				else
				{
					l_iMesh = int( m_pSession->AddMesh( l_strName ) );
					_readMesh( p_tokens, m_pSession->GetMesh( size_t( l_iMesh ) ) );
				}
			}
			else if ( l_token == "*MATERIAL_REF" )
			{
				int l_iMaterial = _materialOf( p_tokens.NextInt() );

				if ( l_iMesh >= 0 && l_iMaterial >= 0 )
				{
					// A reference at object level covers all the submeshes read so far; one
					// standing before the mesh has no effect.
					for ( ImportSession::Submesh & l_submesh : m_pSession->GetMesh( size_t( l_iMesh ) ).m_arraySubmeshes )
					{
						l_submesh.m_iMaterial = l_iMaterial;
					}
				}
			}
			else if ( l_token == "*GEOMOBJECT" )
			{
				_readObject( p_tokens, p_uiDepth + 1 );
			}
		}

		if ( l_iMesh < 0 )
		{
			return;
		}

		ImportSession::Mesh & l_mesh = m_pSession->GetMesh( size_t( l_iMesh ) );
		ImportSession::Node l_node;
		l_node.m_strName = l_strName;

		if ( l_bTransform )
		{
			Point< float, 3 > const & l_scale = l_transform.m_ptScale;
			Point< float, 3 > const & l_position = l_transform.m_ptPosition;
			bool l_bInvertible = true;

			for ( uint32_t i = 0; i < 3; ++i )
			{
				// Each scale factor becomes a divisor below, so one near 0 would send the vertices
				// to infinity. When this fails, the node is added without the file's transform.
				l_bInvertible = l_bInvertible && std::isfinite( l_scale[i] ) && std::fabs( l_scale[i] ) > 1e-12f && std::isfinite( l_position[i] );
			}

			if ( l_bInvertible )
			{
				l_node.m_ptPosition = l_position;
				l_node.m_qOrientation = l_transform.m_qOrientation;
				l_node.m_ptScale = l_scale;
				double l_adRotation[3][3];
				RotationOf( l_transform.m_qOrientation, l_adRotation );

				// world = T R S local, so local = S^-1 R^t ( world - T ).
				for ( ImportSession::Submesh & l_submesh : l_mesh.m_arraySubmeshes )
				{
					std::vector< float > & l_points = l_submesh.m_arrayPoints;

					// The file's vertices are in world space, and the node will apply the
					// transform again, so it is undone here. With position x = 10, scale 2 and no
					// rotation, a world x of 14 is stored as ( 14 - 10 ) / 2 = 2.
					for ( size_t p = 0; p + 2 < l_points.size(); p += 3 )
					{
						double l_adOffset[3] = { double( l_points[p] ) - l_position[0], double( l_points[p + 1] ) - l_position[1], double( l_points[p + 2] ) - l_position[2] };

						for ( uint32_t i = 0; i < 3; ++i )
						{
							// Indexing the matrix [j][i] applies its transpose, which is the
							// inverse of a rotation. The offset was copied beforehand because the
							// loop overwrites the point.
							double l_dValue = l_adRotation[0][i] * l_adOffset[0] + l_adRotation[1][i] * l_adOffset[1] + l_adRotation[2][i] * l_adOffset[2];
							l_points[p + i] = float( l_dValue / l_scale[i] );
						}
					}
				}
			}
			else
			{
				m_pSession->LogWarning( m_fileName, "the transform of " + l_strName + " cannot be inverted, its vertices stay in world space" );
			}
		}

		m_pSession->AddNode( l_node );
		m_pSession->AddGeometry( ImportSession::Geometry{ l_strName, size_t( l_iMesh ), l_strName } );
	}

	// Each *MESH_VERTEX_LIST starts a new submesh, and the faces, texture faces and material
	// references that follow go to it. Faces met before any vertex list are skipped.
	void AseLoader::_readMesh( AseTokenizer & p_tokens, ImportSession::Mesh & p_mesh )
	{
		ImportSession::Submesh * l_pSubmesh = nullptr;
		std::string_view l_token;

		while ( p_tokens.Next( l_token ) && l_token != "}" )
		{
			if ( l_token == "{" )
			{
				p_tokens.SkipBlock();
			}
			else if ( l_token == "*MESH_VERTEX_LIST" )
			{
				if ( _openBlock( p_tokens ) )
				{
					// Adding a submesh can move the earlier ones, so the pointer is renewed here
					// and must not be kept from before.
					l_pSubmesh = &p_mesh.m_arraySubmeshes.emplace_back();
					_readVertices( p_tokens, *l_pSubmesh );
				}
			}
			else if ( l_token == "*MESH_FACE_LIST" || l_token == "*MESH_TVERTLIST" || l_token == "*MESH_TFACELIST" )
			{
				if ( !_openBlock( p_tokens ) )
				{
					continue;
				}

				if ( l_token == "*MESH_TVERTLIST" )
				{
					_readTexVertices( p_tokens );
				}
				else if ( !l_pSubmesh )
				{
					p_tokens.SkipBlock();
				}
				else if ( l_token == "*MESH_FACE_LIST" )
				{
					_readFaces( p_tokens, *l_pSubmesh );
				}
				else
				{
					_readTexFaces( p_tokens, *l_pSubmesh );
					// The texture vertices belong to the list just read; a later texture face list
					// without its own vertices must not pick them up.
					m_arrayTexVertices.clear();
				}
			}
			else if ( l_token == "*MATERIAL_REF" )
			{
				int l_iMaterial = _materialOf( p_tokens.NextInt() );

				if ( l_pSubmesh && l_iMaterial >= 0 )
				{
					l_pSubmesh->m_iMaterial = l_iMaterial;
				}
			}
		}

		// Run once the block is finished, when points, faces and texture coordinates are all in
		// place.
		for ( ImportSession::Submesh & l_submesh : p_mesh.m_arraySubmeshes )
		{
			m_pSession->CheckFaces( l_submesh, p_mesh.m_strName );
		}
	}

	void AseLoader::_readVertices( AseTokenizer & p_tokens, ImportSession::Submesh & p_submesh )
	{
		std::string_view l_token;

		while ( p_tokens.Next( l_token ) && l_token != "}" )
		{
			if ( l_token == "{" )
			{
				p_tokens.SkipBlock();
			}
			else if ( l_token == "*MESH_VERTEX" )
			{
				// Reading through a tokenizer limited to the line keeps a short line from taking
				// values from the next one.
				std::string_view l_rest = p_tokens.RestOfLine();
				AseTokenizer l_line( l_rest.data(), l_rest.size() );
				// The written index is dropped: a vertex is known by its position in the list.
				// Three floats are then pushed whatever the line holds, so the array stays a
				// multiple of three.
				l_line.NextInt();

				for ( int i = 0; i < 3; ++i )
				{
					p_submesh.m_arrayPoints.push_back( l_line.NextFloat() );
				}
			}
		}
	}

	void AseLoader::_readFaces( AseTokenizer & p_tokens, ImportSession::Submesh & p_submesh )
	{
		std::string_view l_token;

		while ( p_tokens.Next( l_token ) && l_token != "}" )
		{
			if ( l_token == "{" )
			{
				p_tokens.SkipBlock();
			}
			else if ( l_token == "*MESH_FACE" )
			{
				std::string_view l_rest = p_tokens.RestOfLine();
				AseTokenizer l_line( l_rest.data(), l_rest.size() );
				ImportSession::Face l_face{ { 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 }, false };
				// One bit for each corner found: A is 1, B is 2, C is 4, so 7 means all three, in
				// any order. "0: A: 4 B: 5 C: 6" gives the indices 4, 5, 6.
				int l_iFound = 0;
				std::string_view l_field;

				// "<index>: A: <a> B: <b> C: <c>", then edge flags and smoothing that are not used.
				while ( l_iFound != 7 && l_line.Next( l_field ) )
				{
					int l_iCorner = l_field == "A:" ? 0 : l_field == "B:" ? 1 : l_field == "C:" ? 2 : -1;

					if ( l_iCorner >= 0 )
					{
						int64_t l_iIndex = l_line.NextInt();
						// An index that is negative or too large becomes UINT32_MAX instead of
						// wrapping to a plausible vertex. The face is kept, so those after it keep
						// the positions by which *MESH_TFACE names them.
						l_face.m_auiIndex[l_iCorner] = l_iIndex >= 0 && l_iIndex < int64_t( UINT32_MAX ) ? uint32_t( l_iIndex ) : UINT32_MAX;
						l_iFound |= 1 << l_iCorner;
					}
				}

				if ( l_iFound == 7 )
				{
					p_submesh.m_arrayFaces.push_back( l_face );
				}
			}
		}
	}

	void AseLoader::_readTexVertices( AseTokenizer & p_tokens )
	{
		std::string_view l_token;
		m_arrayTexVertices.clear();

		while ( p_tokens.Next( l_token ) && l_token != "}" )
		{
			if ( l_token == "{" )
			{
				p_tokens.SkipBlock();
			}
			else if ( l_token == "*MESH_TVERT" )
			{
				std::string_view l_rest = p_tokens.RestOfLine();
				AseTokenizer l_line( l_rest.data(), l_rest.size() );
				l_line.NextInt();
				// Only the first two coordinates are kept, so texture vertex n lies at 2n and 2n +
				// 1: number 5 is at 10 and 11.
				m_arrayTexVertices.push_back( l_line.NextFloat() );
				m_arrayTexVertices.push_back( l_line.NextFloat() );
			}
		}
	}

	void AseLoader::_readTexFaces( AseTokenizer & p_tokens, ImportSession::Submesh & p_submesh )
	{
		std::string_view l_token;
		uint64_t l_uiTexVertices = m_arrayTexVertices.size() / 2;

		while ( p_tokens.Next( l_token ) && l_token != "}" )
		{
			if ( l_token == "{" )
			{
				p_tokens.SkipBlock();
			}
			else if ( l_token == "*MESH_TFACE" )
			{
				std::string_view l_rest = p_tokens.RestOfLine();
				AseTokenizer l_line( l_rest.data(), l_rest.size() );
				int64_t l_aiValues[4];

				for ( int64_t & l_iValue : l_aiValues )
				{
					l_iValue = l_line.NextInt();
				}

				// The line holds a face index, then three texture vertex indices. All four are
				// checked before anything is written, so a bad line leaves its face untouched.
				bool l_bValid = l_aiValues[0] >= 0 && uint64_t( l_aiValues[0] ) < p_submesh.m_arrayFaces.size();

				for ( int i = 1; i < 4; ++i )
				{
					l_bValid = l_bValid && l_aiValues[i] >= 0 && uint64_t( l_aiValues[i] ) < l_uiTexVertices;
				}

				if ( !l_bValid )
				{
					++m_uiDroppedTexFaces;
					continue;
				}

				ImportSession::Face & l_face = p_submesh.m_arrayFaces[size_t( l_aiValues[0] )];

				for ( int i = 0; i < 3; ++i )
				{
					l_face.m_afUV[i * 2] = m_arrayTexVertices[size_t( l_aiValues[i + 1] ) * 2];
					l_face.m_afUV[i * 2 + 1] = m_arrayTexVertices[size_t( l_aiValues[i + 1] ) * 2 + 1];
				}

				l_face.m_bUV = true;
			}
		}
	}

	// Adds a node and a camera of the same name, or nothing when the block gives no name. Settings
	// the file leaves out, or gives out of range, fall back to defaults.
	void AseLoader::_readCamera( AseTokenizer & p_tokens, uint32_t p_uiDepth )
	{
		if ( !_enterBlock( p_tokens, p_uiDepth ) )
		{
			return;
		}

		String l_strName;
		NodeTransform l_transform;
		bool l_bTransform = false;
		float l_fNear = 0.0f;
		float l_fFar = 1000.0f;
		float l_fFov = float( M_PI / 4.0 );
		std::string_view l_token;

		while ( p_tokens.Next( l_token ) && l_token != "}" )
		{
			if ( _readNodeToken( p_tokens, l_token, l_strName, l_transform, l_bTransform ) )
			{
				continue;
			}

			if ( l_token == "*CAMERA_SETTINGS" )
			{
				if ( !_openBlock( p_tokens ) )
				{
					continue;
				}

				// This loop shares l_token with the outer one and ends on the settings' own brace;
				// the outer loop fetches a new token before testing, so that brace does not end
				// the camera.
				while ( p_tokens.Next( l_token ) && l_token != "}" )
				{
					if ( l_token == "{" )
					{
						p_tokens.SkipBlock();
					}
					else if ( l_token == "*CAMERA_NEAR" )
					{
						l_fNear = p_tokens.NextFloat();
					}
					else if ( l_token == "*CAMERA_FAR" )
					{
						l_fFar = p_tokens.NextFloat();
					}
					else if ( l_token == "*CAMERA_FOV" )
					{
						l_fFov = p_tokens.NextFloat();
					}
				}
			}
			else if ( l_token == "*CAMERAOBJECT" )
			{
				_readCamera( p_tokens, p_uiDepth + 1 );
			}
		}

		if ( l_strName.empty() )
		{
			return;
		}

		// The camera's view is its node's matrix then its node's position: V x = R ( x + p ) + p. It must be
		// Rc^t ( x - eye ), Rc being the file's camera rotation: R = Rc^t and ( R + I ) p = -R eye.
		Quaternion l_qNode = Conjugate( l_transform.m_qOrientation );
		double l_adR[3][3];
		RotationOf( l_qNode, l_adR );
		// The augmented matrix of ( R + I ) p = -R eye, its last column being the right-hand side.
		// Without rotation it is 2p = -eye: an eye at x = 4 gives p = -2, and the view x - 2 - 2 =
		// x - 4.
		double l_adA[3][4];
		Point< float, 3 > const & l_eye = l_transform.m_ptPosition;

		for ( int i = 0; i < 3; ++i )
		{
			for ( int j = 0; j < 3; ++j )
			{
				l_adA[i][j] = l_adR[i][j] + ( i == j ? 1.0 : 0.0 );
			}

			l_adA[i][3] = -( l_adR[i][0] * l_eye[0] + l_adR[i][1] * l_eye[1] + l_adR[i][2] * l_eye[2] );
		}

		bool l_bSolved = true;

		// Gauss-Jordan elimination; taking the largest remaining value of the column as pivot
		// limits rounding errors.
		for ( int l_col = 0; l_col < 3 && l_bSolved; ++l_col )
		{
			int l_pivot = l_col;

			for ( int i = l_col + 1; i < 3; ++i )
			{
				if ( std::fabs( l_adA[i][l_col] ) > std::fabs( l_adA[l_pivot][l_col] ) )
				{
					l_pivot = i;
				}
			}

			if ( std::fabs( l_adA[l_pivot][l_col] ) < 1e-6 )
			{
				l_bSolved = false;
				break;
			}

			for ( int j = 0; j < 4; ++j )
			{
				std::swap( l_adA[l_col][j], l_adA[l_pivot][j] );
			}

			for ( int i = 0; i < 3; ++i )
			{
				if ( i != l_col )
				{
					double l_dFactor = l_adA[i][l_col] / l_adA[l_col][l_col];

					for ( int j = l_col; j < 4; ++j )
					{
						l_adA[i][j] -= l_dFactor * l_adA[l_col][j];
					}
				}
			}
		}

		ImportSession::Node l_node;
		l_node.m_strName = l_strName;
		l_node.m_qOrientation = l_qNode;

		if ( l_bSolved )
		{
			for ( uint32_t i = 0; i < 3; ++i )
			{
				// Elimination has left only the diagonal and the last column, so each coordinate
				// is one division.
				l_node.m_ptPosition[i] = float( l_adA[i][3] / l_adA[i][i] );
			}
		}
		else
		{
			m_pSession->LogWarning( m_fileName, "the camera " + l_strName + " turns by half a turn: its eye cannot be placed, it stays at the origin" );
		}

		// This test and the two below are written as negations so that NaN, which fails every
		// comparison, also gets the default.
		if ( !( l_fNear > 0.0f ) )
		{
			l_fNear = DefaultNear;
		}

		if ( !( l_fFar > l_fNear ) )
		{
			// Comes after the near plane is settled, as it derives from it: 0.1 gives 1000.
			l_fFar = l_fNear * 10000.0f;
		}

		// At a half turn or more the tangent of the half angle is no longer finite and positive.
		if ( !( l_fFov > 0.0f && l_fFov < float( M_PI ) ) )
		{
			l_fFov = float( M_PI / 4.0 );
		}

		// The file's field of view is horizontal and in radians; the engine's is vertical and in degrees.
		double l_dFovY = 2.0 * std::atan( std::tan( l_fFov / 2.0 ) * CameraHeight / CameraWidth );
		m_pSession->AddNode( l_node );
		m_pSession->AddCamera( ImportSession::Camera{ l_strName, l_strName, l_fNear, l_fFar, float( l_dFovY * 180.0 / M_PI ) } );
	}

	// Turns a file reference into a session index. A number outside the table, or one whose
	// material had no name, is logged and gives -1, on which callers leave the submesh's material
	// as it is.
	int AseLoader::_materialOf( int64_t p_iRef )
	{
		if ( p_iRef >= 0 && uint64_t( p_iRef ) < m_arrayMaterials.size() && m_arrayMaterials[size_t( p_iRef )] >= 0 )
		{
			return m_arrayMaterials[size_t( p_iRef )];
		}

		m_pSession->LogWarning( m_fileName, String( "no material " ) + ( String() << int64_t( p_iRef ) ) + " for a material reference, ignored" );
		return -1;
	}
}
