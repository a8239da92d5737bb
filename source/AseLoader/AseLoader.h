#pragma once

#include "ImporterCommon/ImportSession.h"

#include "Trivet3D/main/Importer.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"
#include "trivetutils/Quaternion.h"
#include "trivetutils/String.h"

#include <string_view>
#include <vector>

namespace Trivet3D
{
	class AseTokenizer;

	//! Reads an ASE model: its materials, one mesh, node and geometry per geometry object, and its cameras.
	/*!
	Tokens are separated by spaces, tabs and line ends; blocks of unknown keywords are read past by their
	braces. The file holds its vertices in world space: they are brought into their node's space, so that the
	node carries the object's transform. Materials are numbered in the order of their top-level blocks.
	*/
	class AseLoader : public Importer, public MemoryTraced< AseLoader >
	{
	public:
		explicit AseLoader( SceneManager * p_pManager );
		~AseLoader()override;

	private:
		//! A node transform block as read.
		struct NodeTransform
		{
			Trivet::String m_strName;
			Trivet::Math::Point< float, 3 > m_ptPosition;
			Trivet::Math::Point< float, 3 > m_ptAxis;
			float m_fAngle = 0.0f;
			Trivet::Math::Point< float, 3 > m_ptScale = Trivet::Math::Point< float, 3 >( 1.0f, 1.0f, 1.0f );
			Trivet::Math::Quaternion m_qOrientation;
			bool m_bAxis = false;
			bool m_bAngle = false;
		};

		bool _import()override;
		//! The top level, or a material list when p_bInList.
		void _readBlocks( AseTokenizer & p_tokens, uint32_t p_uiDepth, bool p_bInList );
		//! A material block; the staged material's index, or -1 when the block named none.
		int _readMaterial( AseTokenizer & p_tokens, uint32_t p_uiDepth );
		void _readMap( AseTokenizer & p_tokens, int p_iMaterial );
		void _readObject( AseTokenizer & p_tokens, uint32_t p_uiDepth );
		void _readNodeTransform( AseTokenizer & p_tokens, NodeTransform & p_transform );
		void _readMesh( AseTokenizer & p_tokens, ImportSession::Mesh & p_mesh );
		void _readVertices( AseTokenizer & p_tokens, ImportSession::Submesh & p_submesh );
		void _readFaces( AseTokenizer & p_tokens, ImportSession::Submesh & p_submesh );
		void _readTexVertices( AseTokenizer & p_tokens );
		void _readTexFaces( AseTokenizer & p_tokens, ImportSession::Submesh & p_submesh );
		void _readCamera( AseTokenizer & p_tokens, uint32_t p_uiDepth );
		//! Consumes the "{" of the block a keyword opens (after its arguments); false when none follows.
		static bool _openBlock( AseTokenizer & p_tokens );
		//! _openBlock, then a block nested deeper than the limit is read past: true when its content is to be read.
		static bool _enterBlock( AseTokenizer & p_tokens, uint32_t p_uiDepth );
		//! Reads a token that objects and cameras share ("{", *NODE_NAME, *NODE_TM): false for another token.
		bool _readNodeToken( AseTokenizer & p_tokens, std::string_view p_token, Trivet::String & p_strName, NodeTransform & p_transform, bool & p_bTransform );
		//! The material of that top-level number, or -1 with a warning.
		int _materialOf( int64_t p_iRef );

	private:
		ImportSession * m_pSession;
		//! Top-level materials in file order: their staged index, or -1.
		std::vector< int > m_arrayMaterials;
		//! u, v of the current texture-vertex list.
		std::vector< float > m_arrayTexVertices;
		uint64_t m_uiDroppedTexFaces;
	};
}
