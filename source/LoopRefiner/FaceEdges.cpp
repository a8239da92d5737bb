/*
 * Splits triangles into four while neighbouring triangles keep sharing their edges. Edges are
 * looked up through the vertices, which register them by the index of the opposite end, so two
 * faces with a common side hold the same LoopEdge and get the same midpoint from it. Divide first
 * obtains the midpoints, then unregisters the old edges, and finally adds the child faces with
 * their own edges.
 */
#include "LoopRefiner/FaceEdges.h"

#include "LoopRefiner/LoopSubdivider.h"

#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Vertex.h"

namespace Trivet3D
{
	FaceEdges::FaceEdges( LoopSubdivider * p_pDivider, uint32_t p_uiGroup, FacePtr const & p_pFace, LoopVertexTable const & p_vertices )
		: m_pDivider( p_pDivider )
		, m_pFace( p_pFace )
		, m_uiGroup( p_uiGroup )
	{
		Face const & l_face = *p_pFace;
		LoopVertexPtr const & l_pA = p_vertices[l_face.GetVertex( 0 ).GetIndex()];
		LoopVertexPtr const & l_pB = p_vertices[l_face.GetVertex( 1 ).GetIndex()];
		LoopVertexPtr const & l_pC = p_vertices[l_face.GetVertex( 2 ).GetIndex()];
		// If a neighbour was built earlier, its edge is found here and gains this face. Two
		// triangles with a common side thus hold five edges, not six.
		m_pEdgeAB = _addEdge( l_pA, l_pB, m_pFace, true );
		m_pEdgeBC = _addEdge( l_pB, l_pC, m_pFace, true );
		m_pEdgeCA = _addEdge( l_pC, l_pA, m_pFace, true );
	}

	// Takes edges that are already registered and know the face, as _addFaceAndEdges prepares
	// them; nothing is registered here.
	FaceEdges::FaceEdges( LoopSubdivider * p_pDivider, uint32_t p_uiGroup, FacePtr const & p_pFace, LoopEdgePtr const & p_pAB, LoopEdgePtr const & p_pBC, LoopEdgePtr const & p_pCA )
		: m_pDivider( p_pDivider )
		, m_pFace( p_pFace )
		, m_uiGroup( p_uiGroup )
		, m_pEdgeAB( p_pAB )
		, m_pEdgeBC( p_pBC )
		, m_pEdgeCA( p_pCA )
	{
	}

	bool FaceEdges::Divide( float p_fValue, LoopVertexTable const & p_vertices, FaceEdgesPtrArray & p_newFaces )
	{
		Face const & l_face = *m_pFace;
		// These are copies, not references into the table, so they stay valid even if the table
		// changes while midpoints are added.
		LoopVertexPtr const l_pA = p_vertices[l_face.GetVertex( 0 ).GetIndex()];
		LoopVertexPtr const l_pB = p_vertices[l_face.GetVertex( 1 ).GetIndex()];
		LoopVertexPtr const l_pC = p_vertices[l_face.GetVertex( 2 ).GetIndex()];
		LoopVertexPtr const l_pAB = m_pEdgeAB->Divide( m_pDivider, p_fValue );
		LoopVertexPtr const l_pBC = m_pEdgeBC->Divide( m_pDivider, p_fValue );
		LoopVertexPtr const l_pCA = m_pEdgeCA->Divide( m_pDivider, p_fValue );

		// Tested before any edge is removed, so a failure leaves the registrations and faces as
		// they were.
		if ( !l_pAB || !l_pBC || !l_pCA )
		{
			return false;
		}

		// The corners are now joined through the midpoints instead. A neighbour not yet divided
		// still reaches the shared midpoint through its own pointer to the edge.
		_removeEdge( m_pEdgeAB );
		_removeEdge( m_pEdgeBC );
		_removeEdge( m_pEdgeCA );
		// Texture coordinates belong to the face's corners, not to the shared vertices, so they
		// are worked out per face and may differ across a seam.
		Point2r const l_tA( l_face.GetVertex( 0 ).GetTexCoord() );
		Point2r const l_tB( l_face.GetVertex( 1 ).GetTexCoord() );
		Point2r const l_tC( l_face.GetVertex( 2 ).GetTexCoord() );
		Point2r const l_tAB( l_tA + ( l_tB - l_tA ) * p_fValue );
		Point2r const l_tBC( l_tB + ( l_tC - l_tB ) * p_fValue );
		Point2r const l_tCA( l_tC + ( l_tA - l_tC ) * p_fValue );
		// Each child lists its corners in the parent's turning order, which keeps the winding. The
		// three corner faces create the inner edges, and the central face, added last, finds them.
		_addFaceAndEdges( l_pA, l_pAB, l_pCA, l_tA, l_tAB, l_tCA, p_newFaces );
		_addFaceAndEdges( l_pAB, l_pB, l_pBC, l_tAB, l_tB, l_tBC, p_newFaces );
		_addFaceAndEdges( l_pBC, l_pC, l_pCA, l_tBC, l_tC, l_tCA, p_newFaces );
		_addFaceAndEdges( l_pAB, l_pBC, l_pCA, l_tAB, l_tBC, l_tCA, p_newFaces );
		return true;
	}

	LoopEdgePtr FaceEdges::_addEdge( LoopVertexPtr const & p_pP, LoopVertexPtr const & p_pQ, FacePtr const & p_pFace, bool p_bToDivide )
	{
		uint32_t const l_uiP = p_pP->GetIndex();
		uint32_t const l_uiQ = p_pQ->GetIndex();
		LoopEdgePtr l_pReturn = p_pP->GetEdge( l_uiQ );

		if ( !l_pReturn )
		{
			l_pReturn = p_pQ->GetEdge( l_uiP );
		}

		bool const l_bExisted = bool( l_pReturn );

		if ( !l_bExisted )
		{
			l_pReturn = m_pDivider->MakeInPass< LoopEdge >( p_pP, p_pQ, p_pFace, p_bToDivide );
		}

		// Both ends are registered even for an edge that was found, since only one of them may
		// have known it.
		p_pP->AddEdge( l_pReturn, l_uiQ );
		p_pQ->AddEdge( l_pReturn, l_uiP );

		// A new edge received the face in its constructor; adding it again would fill the second
		// slot with the same face.
		if ( l_bExisted )
		{
			l_pReturn->AddFace( p_pFace );
		}

		return l_pReturn;
	}

	void FaceEdges::_removeEdge( LoopEdgePtr const & p_pEdge )
	{
		LoopVertexPtr const & l_pVertex1 = p_pEdge->GetVertex1();
		LoopVertexPtr const & l_pVertex2 = p_pEdge->GetVertex2();
		l_pVertex1->RemoveEdge( l_pVertex2->GetIndex() );
		l_pVertex2->RemoveEdge( l_pVertex1->GetIndex() );
	}

	void FaceEdges::_addFaceAndEdges( LoopVertexPtr const & p_pA, LoopVertexPtr const & p_pB, LoopVertexPtr const & p_pC, Point2r const & p_tA, Point2r const & p_tB, Point2r const & p_tC, FaceEdgesPtrArray & p_newFaces )
	{
		// When AddFace returns null, this child is left out with its edges, and Divide carries on
		// with the others.
		if ( FacePtr l_pFace = m_pDivider->AddFace( p_pA->GetIndex(), p_pB->GetIndex(), p_pC->GetIndex(), m_uiGroup ) )
		{
			l_pFace->SetTextureCoords( p_tA, p_tB, p_tC, false );
			LoopEdgePtr l_pAB = _addEdge( p_pA, p_pB, l_pFace, true );
			LoopEdgePtr l_pBC = _addEdge( p_pB, p_pC, l_pFace, true );
			LoopEdgePtr l_pCA = _addEdge( p_pC, p_pA, l_pFace, true );
			p_newFaces.push_back( m_pDivider->MakeInPass< FaceEdges >( m_pDivider, m_uiGroup, l_pFace, l_pAB, l_pBC, l_pCA ) );
		}
	}
}
